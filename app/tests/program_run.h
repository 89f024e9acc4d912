#pragma once
// The fixture of the tests that start the real program on the test X server: a run of its
// own (folders, a statistics page server) and the program's window once it stands painted.

#include "app/tests/desktop.h"
#include "win32/tests/gui_test.h"

#include <QPoint>
#include <gtest/gtest.h>
#include <memory>

namespace program_run {

// The main window's caption, as xdotool matches it.
extern QString const window_name;

class ProgramRun : public testing::Test {
protected:
    // A setup of the build tree's program, in a folder named after the running test.
    desktop::Setup setup();

    // Starts the program and waits until its window stands centred and painted and the start
    // sequence has run; `origin` is then the client area's top left.
    void start(desktop::Setup const&);

    QPoint at(int x, int y) const { return m_origin + QPoint(x, y); }

    void close_and_expect_exit(int code);

    gui_test::PageServer m_server;
    std::unique_ptr<desktop::Program> m_program;
    qulonglong m_window = 0;
    QPoint m_origin;
};

}
