#include <QApplication>
#include <QMainWindow>
#include <string>
#include <vector>

#include "QtMainActor.hpp"
#include "QuitOnSignal.hpp"
#include "core/Composition/Composition.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Glimbrook");

    std::vector<std::string> arguments(argv + 1, argv + argc);
    vorlo::UserDefaults::configureStandard(arguments);
    vorlo::Composition::installLive();

    vorlo::QuitOnSignal quitOnSignal;
    vorlo::QtMainActor mainActor;
    vorlo::MainActor::setShared(&mainActor);

    QMainWindow window;
    window.setWindowTitle("Glimbrook");
    window.resize(960, 640);
    window.show();

    int status = QApplication::exec();
    vorlo::MainActor::setShared(nullptr);
    return status;
}
