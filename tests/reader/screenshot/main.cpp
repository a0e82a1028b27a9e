// ovscreenshot: saves the whole screen of the X display named by DISPLAY as
// a PNG file, for the tests that run the reader on a real desktop.
//
//   ovscreenshot <file.png>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "%s: could not save %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
