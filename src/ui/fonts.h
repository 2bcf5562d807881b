#pragma once

class QApplication;
class QFont;

// Prefers traditional-Chinese faces, so that CJK text is not drawn with Japanese forms.
void installTraditionalChineseFonts(QApplication& app);

// The program's font at a size in pixels, for what the lists draw themselves.
QFont cellFont(int pixelSize);
