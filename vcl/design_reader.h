#pragma once
// Reads a window's design from its text form:
//
//   object frmyb: Tfrmyb
//     Caption = '沐禾口型通 V6032'
//     Font.Style = [fsBold]
//     OnCreate = FormCreate
//     object Panel1: TPanel
//       ...
//     end
//   end
//
// Values are integers, quoted texts ('it''s', with #12345 for single characters and + to join
// parts), identifiers, sets [a, b], lists of texts ('a' 'b') and binary data { 0A1B }.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace vcl {

struct DesignValue {
    enum class Kind { Integer, String, Identifier, Set, List, Binary };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    QString text;        // String and Identifier
    QStringList items;   // Set (identifiers) and List (texts)
    QByteArray bytes;    // Binary
};

struct DesignProperty {
    QString name;   // dotted path, such as "Font.Height"
    DesignValue value;
    int line = 0;
};

struct DesignObject {
    QString name;
    QString class_name;
    std::vector<DesignProperty> properties;
    std::vector<DesignObject> children;
    int line = 0;
};

// Parses one design; a malformed text raises EParserError naming its line.
DesignObject ReadDesign(QString const& text);

}
