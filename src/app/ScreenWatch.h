#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QScreen;

// Notices that the program's screen changed while the program runs (its
// resolution, its place, a monitor unplugged or another made primary). The
// layout and the scale were chosen for the screen at start-up and cannot
// change under open windows, so the therapist is told once to restart.
class ScreenWatch : public QObject
{
public:
    // `shown`: where the program's windows were placed at start-up.
    ScreenWatch(QRect shown, std::function<void()> onChanged, QObject* parent = nullptr);

    // Looks at the screens now (the window system's signals call it too).
    void Check();

private:
    void Follow(QScreen* screen);

    QRect m_shown;
    std::function<void()> m_onChanged;
    QPointer<QScreen> m_followed;
    bool m_told = false;
};
