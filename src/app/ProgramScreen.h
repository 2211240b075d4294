#pragma once
#include <QRect>
#include <QString>
#include <QStringList>

class QScreen;

// The screen the program's windows go on. With several monitors the therapist
// may choose the one the patient sits at (remembered by its name, "Ekran",
// or given once with --ekran=<name>); otherwise, or when the chosen one is not
// connected, the primary screen. The windows are placed on it wherever it
// lies on the desktop, not at the desktop's corner.
class ProgramScreen
{
public:
    static constexpr const char* SettingName = "Ekran";
    static constexpr const char* ChooseOption = "--ekran="; // followed by the screen's name

    // Stores a choice given among the arguments (the program's name first);
    // "--ekran=" with no name goes back to the primary screen.
    static void StoreChoice(const QStringList& arguments);
    // The name stored, empty for the primary screen.
    static QString ChosenName();
    static void Choose(const QString& name);

    // The chosen screen if connected, else the primary one (null only while
    // no screen exists at all).
    static QScreen* Get();
    // The names of the connected screens, the primary one first.
    static QStringList Names();
};
