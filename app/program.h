#pragma once
// The program's life: start, message loop, end. Exit code 0 after a normal end, 1 when the
// main window cannot be created.

int RunProgram();
