#pragma once

class QApplication;

// What the program sets up before its first window: names, fonts, the locale and Qt's own
// texts in Traditional Chinese. Benchmarks and tests that show the window call it too.
void configureApplication(QApplication& app);
