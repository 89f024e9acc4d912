object frmyb: Tfrmyb
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = '沐禾口型通 V6032'
  ClientHeight = 466
  ClientWidth = 672
  Color = clBtnFace
  Font.Charset = ANSI_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Arial'
  Font.Style = []
  Icon = ':/assets/yinbiao.ico'
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 15
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 137
    Height = 443
    Align = alLeft
    BevelOuter = bvNone
    Color = clYellow
    TabOrder = 0
    object im1: TImage
      Left = 30
      Top = 101
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit1.bmp'
      OnMouseUp = im1MouseUp
    end
    object im2: TImage
      Left = 30
      Top = 122
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit2.bmp'
      OnMouseUp = im2MouseUp
    end
    object im4: TImage
      Left = 29
      Top = 165
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit4.bmp'
      OnMouseUp = im4MouseUp
    end
    object im3: TImage
      Left = 29
      Top = 144
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit3.bmp'
      OnMouseUp = im3MouseUp
    end
    object i1: TImage
      Left = 11
      Top = 102
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object im9: TImage
      Left = 29
      Top = 314
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit9.bmp'
      OnMouseUp = im9MouseUp
    end
    object im5: TImage
      Left = 29
      Top = 209
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit5.bmp'
      OnMouseUp = im5MouseUp
    end
    object im6: TImage
      Left = 29
      Top = 230
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit6.bmp'
      OnMouseUp = im6MouseUp
    end
    object im7: TImage
      Left = 29
      Top = 273
      Width = 90
      Height = 17
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit7.bmp'
      OnMouseUp = im7MouseUp
    end
    object im8: TImage
      Left = 29
      Top = 293
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit8.bmp'
      OnMouseUp = im8MouseUp
    end
    object im10: TImage
      Left = 29
      Top = 335
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit10.bmp'
      OnMouseUp = im10MouseUp
    end
    object im11: TImage
      Left = 29
      Top = 356
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit11.bmp'
      OnMouseUp = im11MouseUp
    end
    object im12: TImage
      Left = 29
      Top = 377
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit12.bmp'
      OnMouseUp = im12MouseUp
    end
    object im13: TImage
      Left = 29
      Top = 398
      Width = 90
      Height = 18
      Cursor = crHandPoint
      AutoSize = True
      Picture = ':/assets/unit13.bmp'
      OnMouseUp = im13MouseUp
    end
    object i2: TImage
      Left = 11
      Top = 123
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i3: TImage
      Left = 11
      Top = 145
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i4: TImage
      Left = 11
      Top = 166
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i5: TImage
      Left = 11
      Top = 210
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i6: TImage
      Left = 11
      Top = 231
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i7: TImage
      Left = 11
      Top = 274
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i8: TImage
      Left = 11
      Top = 294
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i9: TImage
      Left = 11
      Top = 315
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i10: TImage
      Left = 11
      Top = 336
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i11: TImage
      Left = 11
      Top = 357
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i12: TImage
      Left = 11
      Top = 378
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object i13: TImage
      Left = 11
      Top = 399
      Width = 16
      Height = 16
      AutoSize = True
      Picture = ':/assets/marker.bmp'
      Visible = False
    end
    object Label2: TLabel
      Left = 90
      Top = 426
      Width = 32
      Height = 16
      Cursor = crHandPoint
      Caption = '关于'
      Font.Charset = ANSI_CHARSET
      Font.Color = clRed
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsUnderline]
      ParentFont = False
      OnClick = Label2Click
      OnMouseMove = Label2MouseMove
      OnMouseLeave = Label2MouseLeave
    end
    object rb1: TRadioButton
      Left = 10
      Top = 16
      Width = 119
      Height = 17
      Cursor = crHandPoint
      Caption = '英语音标发音规则'
      Color = clYellow
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      TabOrder = 0
      OnMouseUp = rb1MouseUp
    end
    object rb2: TRadioButton
      Left = 10
      Top = 48
      Width = 113
      Height = 17
      Cursor = crHandPoint
      Caption = '英语音标重音规则'
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      TabOrder = 1
      OnMouseUp = rb2MouseUp
    end
    object rb3: TRadioButton
      Left = 10
      Top = 80
      Width = 113
      Height = 17
      Cursor = crHandPoint
      Caption = '单元音'
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      TabOrder = 2
      OnMouseUp = im1MouseUp
    end
    object rb4: TRadioButton
      Left = 10
      Top = 184
      Width = 113
      Height = 25
      Cursor = crHandPoint
      Caption = '双元音'
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      TabOrder = 3
      OnMouseUp = im5MouseUp
    end
    object rb5: TRadioButton
      Left = 10
      Top = 252
      Width = 113
      Height = 17
      Cursor = crHandPoint
      Caption = '辅音'
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      TabOrder = 4
      OnMouseUp = im7MouseUp
    end
  end
  object swf1: TShockwaveFlash
    Left = 137
    Top = 0
    Width = 535
    Height = 443
    Align = alClient
    TabOrder = 1
    ControlData = {
        67556655000900004B370000C92D000008000200000000000800000000000800
        0000000008000E000000570069006E0064006F00770000000800060000002D00
        310000000800060000002D003100000008000A00000048006900670068000000
        08000200000000000800060000002D0031000000080000000000080002000000
        0000080010000000530068006F00770041006C006C0000000800040000003000
        0000080004000000300000000800020000000000080000000000080002000000
        00000D0000000000000000000000000000000000080004000000310000000800
        0400000030000000080000000000080004000000300000000800080000006100
        6C006C00000008000C000000660061006C00730065000000}
  end
  object Memo1: TMemo
    Left = 176
    Top = 128
    Width = 329
    Height = 217
    Lines.Strings = (
        '沐禾口型通 V6032'
        ''
        '版权所有 (C) 2026 yinbiao 项目'
        ''
        '作者姓名：yinbiao 开源项目'
        '作者信箱：yinbiao@example.org'
        '软件主页：https://www.example.org/yinbiao/'
        '客服电话：无'
        '客服QQ：无'
        ''
        '    沐禾口型通是一款真人发音的英语音标学习软件'
        '，适合初学者和所有想纠正自己英语发音的人使用。'
        '软件由发音规则、重音规则、单元音、双元音和辅音'
        '发音五个部分组成。内容生动有趣，也可以用来教孩'
        '子学习音标。')
    TabOrder = 2
    Visible = False
  end
  object Panel2: TPanel
    Left = 0
    Top = 443
    Width = 672
    Height = 23
    Align = alBottom
    BevelOuter = bvNone
    Color = clYellow
    TabOrder = 3
    object Label3: TLabel
      Left = 158
      Top = 5
      Width = 267
      Height = 15
      Cursor = crHandPoint
      AutoSize = False
      Caption = '学好音标，说好英语！（YINBIAO 主页）'
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlue
      Font.Height = -14
      Font.Name = '宋体'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
      OnMouseEnter = Label3MouseEnter
      OnMouseLeave = Label3MouseLeave
      OnMouseUp = Label3MouseUp
    end
  end
  object wb1: TWebBrowser
    Left = 1000
    Top = 64
    Width = 300
    Height = 150
    TabOrder = 4
  end
  object ApplicationEvents1: TApplicationEvents
    OnMessage = ApplicationEvents1Message
  end
  object PopupMenu1: TPopupMenu
  end
  object Timer3: TTimer
    OnTimer = Timer3Timer
  end
end
