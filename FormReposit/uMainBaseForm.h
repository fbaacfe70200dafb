#pragma once
// The shell of a service's main window.
#include <QString>

class TMainBaseForm {
public:
    // True when the module runs inside the standard console of a sufficient
    // version; otherwise raises the error that tells the user why.
    static bool CheckConsole();
};
