/*
 * Keeps the user's choice of screen in a stored setting and resolves it to a connected QScreen on
 * every call. StoreChoice takes the choice from the command line, Get looks the stored name up
 * among the current screens, and Names lists the choices the user can make.
 */
#include "app/ProgramScreen.h"

#include "app/Universalfn.h"

#include <QGuiApplication>
#include <QScreen>

void ProgramScreen::StoreChoice(const QStringList& arguments)
{
    const QString option = QLatin1String(ChooseOption);
    // Each matching argument writes the setting, so when the option is given several times the
    // last one wins.
    for (const QString& argument : arguments.mid(1))
        if (argument.startsWith(option))
            Choose(argument.mid(option.size()));
}

QString ProgramScreen::ChosenName()
{
    QString name;
    RegReadText(QString(), QLatin1String(SettingName), name);
    return name;
}

void ProgramScreen::Choose(const QString& name)
{
    RegWriteText(QString(), QLatin1String(SettingName), name);
}

QScreen* ProgramScreen::Get()
{
    const QString chosen = ChosenName();
    // The lookup runs again on each call, so a monitor plugged in later with the stored name is
    // found.
    if (!chosen.isEmpty())
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == chosen)
                return screen;
    return QGuiApplication::primaryScreen();
}

QStringList ProgramScreen::Names()
{
    QStringList names;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        names << primary->name();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            names << screen->name();
    return names;
}
