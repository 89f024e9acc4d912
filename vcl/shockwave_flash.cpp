/*
 * Drives the flash::Player behind a Shockwave Flash control. ensure_set_up parses the stored
 * ControlData once, at the first operation or showing, and applies scale mode, quality, extent and
 * any stored movie. load hands a movie to the player and, when it loaded, starts a frame timer
 * whose ticks advance the player by real elapsed time. Each tick is rendered into an image that
 * paintEvent draws. Mouse positions go to the player in device pixels and keys as virtual keys,
 * and a movie that cannot play is shown as a note in the control's area.
 */
#include "vcl/shockwave_flash.h"

#include "vcl/application.h"
#include "vcl/exception.h"
#include "vcl/message.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <chrono>

namespace vcl {

namespace {

// Used when the movie reports no positive frame rate. 12 frames per second gives a timer interval
// of 83 ms.
constexpr double fallback_frame_rate = 12.0;

// Matches names ignoring case. Any other name yields nullopt, which ensure_set_up rejects.
std::optional<flash::ScaleMode> scale_mode_of(QString const& name)
{
    if (name.compare(QStringLiteral("ShowAll"), Qt::CaseInsensitive) == 0)
        return flash::ScaleMode::ShowAll;
    if (name.compare(QStringLiteral("NoBorder"), Qt::CaseInsensitive) == 0)
        return flash::ScaleMode::NoBorder;
    if (name.compare(QStringLiteral("ExactFit"), Qt::CaseInsensitive) == 0)
        return flash::ScaleMode::ExactFit;
    if (name.compare(QStringLiteral("NoScale"), Qt::CaseInsensitive) == 0)
        return flash::ScaleMode::NoScale;
    return std::nullopt;
}

// The Auto variants map to the fixed level they start from: AutoLow to Low, AutoHigh to High.
std::optional<flash::Quality> quality_of(QString const& name)
{
    if (name.compare(QStringLiteral("Low"), Qt::CaseInsensitive) == 0
        || name.compare(QStringLiteral("AutoLow"), Qt::CaseInsensitive) == 0)
        return flash::Quality::Low;
    if (name.compare(QStringLiteral("Medium"), Qt::CaseInsensitive) == 0)
        return flash::Quality::Medium;
    if (name.compare(QStringLiteral("High"), Qt::CaseInsensitive) == 0
        || name.compare(QStringLiteral("AutoHigh"), Qt::CaseInsensitive) == 0)
        return flash::Quality::High;
    if (name.compare(QStringLiteral("Best"), Qt::CaseInsensitive) == 0)
        return flash::Quality::Best;
    return std::nullopt;
}

// Every button other than right and middle, including extra buttons, reaches the player as the
// left button.
flash::MouseButton player_button(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return flash::MouseButton::Right;
    case Qt::MiddleButton:
        return flash::MouseButton::Middle;
    default:
        return flash::MouseButton::Left;
    }
}

}

TShockwaveFlash::TShockwaveFlash(TComponent* owner)
    : TOleControl(owner)
    , m_control_data(FlashControlData::initial().serialize())
{
    // Precise timing keeps the frame interval close to the movie's rate.
    m_frame_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_frame_timer, &QTimer::timeout, this, [this] { tick(); });
    // Only the third callback is set. It shows a pointing hand while the player reports one.
    m_player.set_callbacks({ {}, {}, [this](bool hand) { setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor); } });
}

void TShockwaveFlash::SetDesignProperty(QString const& name, DesignValue const& value)
{
    if (name == QStringLiteral("ControlData")) {
        // Only binary design data is accepted. It is parsed later, by ensure_set_up.
        if (value.kind != DesignValue::Kind::Binary)
            InvalidValue(name);
        m_control_data = value.bytes;
    } else {
        TControl::SetDesignProperty(name, value);
    }
}

void TShockwaveFlash::ensure_set_up()
{
    if (m_set_up)
        return;
    auto const parsed = FlashControlData::parse(m_control_data);
    // A parse failure throws before m_set_up is set, so every later call parses again and throws
    // again.
    if (auto const* problem = std::get_if<QString>(&parsed))
        throw EOleException(E_FAIL, QStringLiteral("The stored state of %1 is damaged: %2").arg(Name(), *problem));
    auto const& data = std::get<FlashControlData>(parsed);
    auto const scale = scale_mode_of(data.text(FlashControlData::scale_mode_value));
    auto const quality = quality_of(data.text(FlashControlData::quality_value));
    if (!scale || !quality)
        throw EOleException(E_FAIL, QStringLiteral("The stored state of %1 names an unknown scale mode or quality").arg(Name()));
    m_player.set_scale_mode(*scale);
    m_player.set_quality(*quality);
    // The extent comes from the stored state, not from the widget's size.
    SetExtent(data.extent);
    // The flag is set before the stored movie loads. A stored movie that cannot play still counts
    // as set up, and the control shows the note.
    m_set_up = true;
    if (!data.text(FlashControlData::movie_value).isEmpty())
        load(data.text(FlashControlData::movie_value));
}

void TShockwaveFlash::SetMenu(bool on)
{
    ensure_set_up();
    Trace("player", QStringLiteral("%1: Menu := %2").arg(Name(), on ? QStringLiteral("true") : QStringLiteral("false")));
    m_menu = on;
}

void TShockwaveFlash::Rewind()
{
    ensure_set_up();
    Trace("player", QStringLiteral("%1: Rewind").arg(Name()));
    m_player.rewind();
    render_frame();
}

void TShockwaveFlash::SetMovie(QString const& path)
{
    ensure_set_up();
    // An embedded NUL is refused before anything is traced or loaded.
    if (path.contains(QChar(u'\0')))
        throw EOleSysError(E_INVALIDARG);
    Trace("player", QStringLiteral("%1: Movie := %2").arg(Name(), path));
    load(path);
}

void TShockwaveFlash::Play()
{
    ensure_set_up();
    Trace("player", QStringLiteral("%1: Play").arg(Name()));
    m_player.play();
}

void TShockwaveFlash::load(QString const& path)
{
    // The timer stops first, so no tick reaches the player while it changes movies.
    m_frame_timer.stop();
    m_movie = path;
    ++m_movies_loaded;
    m_unmappable_reason.clear();
    if (path.isEmpty()) {
        m_player.unload();
    } else if (auto const host = HostPath(path)) {
        m_player.load_file(*host);
    } else {
        m_player.unload();
        m_unmappable_reason = QStringLiteral("the path lies on no drive of this computer");
    }
    if (!CannotPlayNote().isEmpty())
        Trace("player", QStringLiteral("%1: cannot play %2: %3").arg(Name(), path,
              m_unmappable_reason.isEmpty() ? QString::fromStdString(m_player.failure_reason()) : m_unmappable_reason));
    if (m_player.state() != flash::PlayerState::Empty && m_player.state() != flash::PlayerState::Failed) {
        double const rate = m_player.frame_rate() > 0 ? m_player.frame_rate() : fallback_frame_rate;
        // The interval is whole milliseconds and at least 1. At 24 frames per second it is 41 ms;
        // a rate above 1000 would round to 0, so 1 is used.
        m_frame_timer.start(std::max(1, int(1000.0 / rate)));
        m_frame_clock.start();
        // The audio output is created with the first movie that loads and kept for later movies.
        if (!m_audio_output) {
            m_audio_output = std::make_unique<flash::audio::QtAudioOutput>(m_player.audio_mixer());
            m_audio_output->start();
        }
    }
    // Rendered even when nothing loaded, so the old frame is dropped and the note can appear.
    render_frame();
}

QString TShockwaveFlash::CannotPlayNote() const
{
    bool const failed = m_player.state() == flash::PlayerState::Failed || !m_unmappable_reason.isEmpty();
    if (!failed)
        return {};
    // The file name is the text after the last backslash: for C:\games\intro.swf, intro.swf.
    QString const file = m_movie.section(QLatin1Char('\\'), -1);
    auto const user_file = UserHostPath(m_movie);
    QString const folder = user_file ? QFileInfo(QFile::decodeName(user_file->native().c_str())).absolutePath()
                                     : m_movie.left(m_movie.size() - file.size());
    return QStringLiteral("无法播放这个动画：%1\n"
                          "找不到这个文件，或者它不是能播放的动画。\n"
                          "可以把动画文件放进这个文件夹：\n%2")
        .arg(file, folder);
}

void TShockwaveFlash::tick()
{
    // The player advances by the time actually elapsed since the previous tick or load, so late
    // ticks do not slow the movie.
    auto const elapsed = std::chrono::nanoseconds(m_frame_clock.nsecsElapsed());
    m_frame_clock.restart();
    m_player.advance(elapsed);
    render_frame();
}

void TShockwaveFlash::render_frame()
{
    // The image matches device pixels: a 200×100 control at ratio 1.5 renders 300×150.
    QSize const pixels = size() * devicePixelRatioF();
    if (m_player.state() == flash::PlayerState::Empty || m_player.state() == flash::PlayerState::Failed
        || pixels.isEmpty()) {
        // With no movie, a failed one or zero size, the null image makes paintEvent show the note
        // or plain white.
        m_frame = QImage();
    } else {
        // A new image is allocated only when the size changes; otherwise each frame is rendered
        // over the previous one.
        if (m_frame.size() != pixels)
            m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_player.render(m_frame);
        m_frame.setDevicePixelRatio(devicePixelRatioF());
    }
    update();
}

void TShockwaveFlash::showEvent(QShowEvent* event)
{
    TOleControl::showEvent(event);
    // Showing also triggers setup, so a stored movie starts without any call from the program.
    // Later showings return at once.
    Protect([this] { ensure_set_up(); });
}

void TShockwaveFlash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // A rendered frame covers the whole widget, so the note is never drawn over a movie.
    if (!m_frame.isNull()) {
        painter.drawImage(QPoint(0, 0), m_frame);
        return;
    }
    QString const note = CannotPlayNote();
    if (note.isEmpty())
        return;
    // A quiet note in the player's own area: no box to close, nothing in the way.
    QFont font = painter.font();
    font.setFamilies({ QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Liberation Sans") });
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(96, 96, 96));
    painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, note);
}

QPointF TShockwaveFlash::viewport_point(QPointF widget_point) const
{
    // Same scale as the rendered frame: widget point (10, 4) at ratio 2 reaches the player as (20,
    // 8).
    return widget_point * devicePixelRatioF();
}

void TShockwaveFlash::mousePressEvent(QMouseEvent* event)
{
    QPointF const at = viewport_point(event->position());
    m_player.mouse_down(at.x(), at.y(), player_button(event->button()));
    TOleControl::mousePressEvent(event);
}

void TShockwaveFlash::mouseReleaseEvent(QMouseEvent* event)
{
    QPointF const at = viewport_point(event->position());
    m_player.mouse_up(at.x(), at.y(), player_button(event->button()));
    TOleControl::mouseReleaseEvent(event);
}

void TShockwaveFlash::mouseMoveEvent(QMouseEvent* event)
{
    QPointF const at = viewport_point(event->position());
    m_player.mouse_move(at.x(), at.y());
    TOleControl::mouseMoveEvent(event);
}

void TShockwaveFlash::leaveEvent(QEvent* event)
{
    m_player.mouse_leave();
    TOleControl::leaveEvent(event);
}

void TShockwaveFlash::keyPressEvent(QKeyEvent* event)
{
    QString const text = event->text();
    // The first code point of the key's text, or 0 for keys that produce none. The event is
    // accepted and never reaches the base class.
    char32_t const character = text.isEmpty() ? 0 : text.toUcs4().value(0);
    m_player.key_down(VirtualKeyOf(event->key()), character);
    event->accept();
}

void TShockwaveFlash::keyReleaseEvent(QKeyEvent* event)
{
    QString const text = event->text();
    char32_t const character = text.isEmpty() ? 0 : text.toUcs4().value(0);
    m_player.key_up(VirtualKeyOf(event->key()), character);
    event->accept();
}

}
