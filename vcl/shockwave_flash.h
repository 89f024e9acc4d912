#pragma once
// The host of the Shockwave Flash control, with our SWF engine behind it. The program uses
// four operations: Menu, Rewind, Movie and Play. The control is set up once, before its first
// use or its first showing, from the state its design stores (ControlData).

#include "vcl/flash_control_data.h"
#include "vcl/ole_control.h"

#include "flash/audio/qt_audio_output.h"
#include "flash/player/player.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <memory>

namespace vcl {

class TShockwaveFlash : public TOleControl {
public:
    explicit TShockwaveFlash(TComponent* owner);
    char const* ClassName() const override { return "TShockwaveFlash"; }

    // The control's own context menu, on or off for the movies that follow.
    void SetMenu(bool on);
    bool Menu() const { return m_menu; }
    // Back to the first frame; with no movie it does nothing.
    void Rewind();
    // Takes the file as the movie, in place of the current one, even when it is the same file.
    // The path is a Windows path; a file that is missing or cannot be played leaves the player
    // in a quiet "cannot play" state, not an error.
    void SetMovie(QString const& path);
    QString const& Movie() const { return m_movie; }
    void Play();

    QByteArray const& ControlData() const { return m_control_data; }
    bool IsSetUp() const { return m_set_up; }
    flash::PlayerState PlayerState() const { return m_player.state(); }
    // How many movies the control has been given since it was created.
    int MoviesLoaded() const { return m_movies_loaded; }
    // The frame the movie shows, counted from 0, as the control's CurrentFrame method answers.
    int CurrentFrame() const { return m_player.current_frame(); }
    // The text the player area shows when the movie cannot play; empty otherwise.
    QString CannotPlayNote() const;

    void SetDesignProperty(QString const& name, DesignValue const& value) override;

protected:
    void ApplyColor() override { }
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;

private:
    // Raises EOleException when the stored state is not well-formed.
    void ensure_set_up();
    void load(QString const& path);
    void tick();
    void render_frame();
    QPointF viewport_point(QPointF widget_point) const;

    QByteArray m_control_data;
    bool m_set_up = false;
    bool m_menu = true;
    QString m_movie;
    int m_movies_loaded = 0;
    QString m_unmappable_reason;

    flash::Player m_player;
    // Opened with the first movie and kept; declared after the player whose mixer it pulls.
    std::unique_ptr<flash::audio::QtAudioOutput> m_audio_output;
    QTimer m_frame_timer;
    QElapsedTimer m_frame_clock;
    QImage m_frame;
};

}
