/*
 * Tells the caller once that the program screen no longer matches the rectangle the windows were
 * placed in at start-up. Each change of the screen list, of the primary screen, or of the followed
 * screen's geometry queues a call to Check. Check re-resolves the program screen, moves the
 * geometry connection to it, and compares its geometry with the one saved at start-up.
 */
#include "app/ScreenWatch.h"

#include "app/ProgramScreen.h"

#include <QGuiApplication>
#include <QScreen>

ScreenWatch::ScreenWatch(QRect shown, std::function<void()> onChanged, QObject* parent)
    : QObject(parent), m_shown(shown), m_onChanged(std::move(onChanged))
{
    // Queued: a screen being removed is still in the list while it signals.
    const auto queued = Qt::QueuedConnection;
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenWatch::Check, queued);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenWatch::Check, queued);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenWatch::Check, queued);
    Follow(ProgramScreen::Get());
}

void ScreenWatch::Follow(QScreen* screen)
{
    // QPointer becomes null when the followed screen is destroyed, and then there is no connection
    // left to remove.
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = screen;
    if (screen)
        connect(screen, &QScreen::geometryChanged, this, &ScreenWatch::Check, Qt::QueuedConnection);
}

void ScreenWatch::Check()
{
    QScreen* screen = ProgramScreen::Get();
    if (screen != m_followed)
        Follow(screen);
    // A missing screen counts as a change, as does any difference in size or desktop position.
    const bool changed = !screen || screen->geometry() != m_shown;
    // m_told stops a second call of the callback, however many signals follow.
    if (!changed || m_told)
        return;
    m_told = true;
    if (m_onChanged)
        m_onChanged();
}
