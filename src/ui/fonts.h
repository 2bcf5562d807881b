#pragma once

class QApplication;

// Prefers traditional-Chinese faces, so that CJK text is not drawn with Japanese forms.
void installTraditionalChineseFonts(QApplication& app);
