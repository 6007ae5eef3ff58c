#pragma once

// What every run sets on the application before its first window: name and
// version, the Chinese (China) locale and Qt's own texts in Chinese, and the
// program's icon for every window.
void setUpApplication();

// Loads Qt's Chinese texts of standard buttons and dialogs; false when the
// translations are not installed (the program then runs with Qt's English).
bool installChineseTranslations();
