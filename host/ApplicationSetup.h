#pragma once

class QApplication;

// The process-wide settings of the program's QApplication: names, style, and that closing the last
// window does not end the program (the tray keeps it alive).
void configureApplication(QApplication& application);
