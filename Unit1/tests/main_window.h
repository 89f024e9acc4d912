#pragma once
// A fixture that runs the real main window in the test program: its own drive, registry
// store and statistics server, the trace of what the window did, and mouse input delivered
// to the window as the window system delivers it.

#include "Unit1/tfrmyb.h"
#include "lessons/lessons.h"
#include "win32/tests/gui_test.h"

#include <gtest/gtest.h>
#include <memory>

class MainWindow : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings to change before the window is created.
    void SetWindowsDirectory(QString const& name);
    void MakeRegistryUnwritable();
    void AddLessons(QStringList const& file_names);
    void RemoveLesson(QString const& file_name);

    // Creates the window (running its start sequence) and, with `show`, shows it.
    enum class Show { No, Yes };
    void Create(Show = Show::Yes);

    // Trace lines of one channel, in order, and how many of them mention `text`.
    QStringList Traced(char const* channel) const;
    int TraceCount(char const* channel, QString const& text) const;
    void ClearTrace() { m_trace.clear(); }

    // The statistics requests the local server received (their first lines).
    QStringList StatisticsRequests();

    // Mouse input at a point of a control, through the window.
    void Press(vcl::TControl&, Qt::MouseButton, QPoint at = { 4, 4 });
    void Release(vcl::TControl&, Qt::MouseButton, QPoint at = { 4, 4 });
    void Click(vcl::TControl&, Qt::MouseButton, QPoint at = { 4, 4 });
    void MoveTo(vcl::TControl&, QPoint at = { 4, 4 });

    // The checked section button's name, or "" for none; the visible marker's, or "".
    QString CheckedSection() const;
    QString VisibleMarker() const;

    Tfrmyb& Window() const { return *frmyb; }
    QString const& Drive() const { return m_drive; }

private:
    QString m_root;
    QString m_drive;
    std::unique_ptr<vcl::TApplication> m_application;
    std::unique_ptr<gui_test::PageServer> m_server;
    std::vector<std::pair<std::string, QString>> m_trace;
};
