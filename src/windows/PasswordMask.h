#pragma once
// One look for every password field of the program.

class QWidget;

// Every password field of the window masks its characters with "•".
void MaskPasswordFields(QWidget& window);
