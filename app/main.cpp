// yinbiao: the program's entry. It reads no command line and no environment of its own.

#include "Unit1/tfrmyb.h"
#include "app/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    return RunProgram();
}
