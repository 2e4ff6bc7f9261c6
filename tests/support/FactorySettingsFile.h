#pragma once

#include <QByteArray>

namespace ductora::test {

// The settings file the logo shutdown writes from no file with the factory settings.
inline const QByteArray FactorySettingsFile = "[GENERAL]\n"
                                              "Enable QuickJump=False\n"
                                              "Enable Fast Movement=True\n"
                                              "Enable Sounds=True\n"
                                              "[COLORS]\n"
                                              "Papersheet color=&HF0F0F0\n"
                                              "Current Pen #1=&H0\n"
                                              "Current Pen #2=&HFF\n"
                                              "Current Pen #3=&HFFFF\n"
                                              "Current Pen #4=&HFF00\n"
                                              "Current Pen #5=&HFFFF00\n"
                                              "Current Pen #6=&HFF0000\n"
                                              "Current Pen #7=&HFF00FF\n"
                                              "Current Pen #8=&HC0C0C0\n";

} // namespace ductora::test
