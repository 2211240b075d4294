/*
 * Derives the figures of one exercise from one stored row. Valid gates the shares and the time per
 * solved task, and Scored decides whether answer counts apply or only the time. Each figure comes
 * back empty rather than being computed from a damaged row. Czas is in tenths of a second
 * throughout.
 */
#include "statistics/CExerciseFigures.h"

#include <QLocale>
#include <algorithm>

bool CExerciseFigures::Valid() const
{
    const CStatEx& r = m_record;
    // More tasks with errors than solved ones is a row the exercises store
    // (the errors are counted even when the solved tasks are at their
    // limit): it has its figures, as the statistics page shows them.
    return r.LZ > 0 && r.Plausible() && r.Pomoc >= 0 && r.Pomoc <= 100 && r.Czas >= 0 &&
           r.Czas <= MaxCzas;
}

bool CExerciseFigures::Done() const
{
    // A repetition exercise with Rozw 0 but Czas 12 counts as done; a scored one with Rozw 0 does
    // not.
    return Scored() ? m_record.Rozw > 0 : m_record.Czas > 0;
}

bool CExerciseFigures::Applies(int exercise, EMeasure measure)
{
    return exercise < CStatEx::FirstUnscored || measure == MeasureSeconds;
}

int CExerciseFigures::Solved() const
{
    return Scored() ? m_record.Rozw : m_record.LZ;
}

std::optional<double> CExerciseFigures::FaultlessShare() const
{
    if (!Valid() || !Scored())
        return std::nullopt;
    // LZ is above zero here, as Valid requires; Faultless 7 of LZ 10 gives 70.0.
    return m_record.Faultless() * 100.0 / m_record.LZ;
}

std::optional<double> CExerciseFigures::SolvedShare() const
{
    if (!Valid() || !Scored())
        return std::nullopt;
    return m_record.Rozw * 100.0 / m_record.LZ;
}

std::optional<double> CExerciseFigures::HintPercent() const
{
    if (!Valid() || !Scored())
        return std::nullopt;
    return double(m_record.Pomoc);
}

std::optional<double> CExerciseFigures::SecondsPerSolved() const
{
    if (!Valid() || Solved() == 0)
        return std::nullopt;
    // Czas 659 tenths with 5 solved gives 65.9 / 5 = 13.18 seconds.
    return m_record.Czas / 10.0 / Solved();
}

std::optional<double> CExerciseFigures::Seconds() const
{
    // Checks the time alone, not Valid, so working time shows even for a row whose counts are
    // damaged.
    if (m_record.Czas < 0 || m_record.Czas > MaxCzas)
        return std::nullopt;
    return m_record.Czas / 10.0;
}

char* CExerciseFigures::WriteSeconds(char* out) const
{
    if (!Seconds())
        return CStatEx::WriteNoFigure(out);
    // Integer arithmetic: 659 writes "65", "," and "9"; Czas is not negative here, so the
    // remainder is a single digit.
    out = CStatEx::WriteNumber(out, m_record.Czas / 10);
    *out++ = ',';
    return CStatEx::WriteNumber(out, m_record.Czas % 10);
}

QString CExerciseFigures::SecondsText() const
{
    // Only the written part of the buffer is read.
    char text[MaxSecondsBytes];
    return QString::fromUtf8(text, WriteSeconds(text) - text);
}

std::optional<double> CExerciseFigures::Measure(EMeasure measure) const
{
    switch (measure) {
    case MeasureFaultless:
        return FaultlessShare();
    case MeasureHints:
        return HintPercent();
    case MeasureSeconds:
        return SecondsPerSolved();
    }
    // Reached only for a value outside the enumeration.
    return std::nullopt;
}

QString CExerciseFigures::MeasureName(EMeasure measure)
{
    switch (measure) {
    case MeasureFaultless:
        return QStringLiteral("Zadania bez błędu");
    case MeasureHints:
        return QStringLiteral("Używana pomoc");
    case MeasureSeconds:
        return QStringLiteral("Czas na rozwiązane zadanie");
    }
    return QString();
}

QString CExerciseFigures::MeasureUnit(EMeasure measure)
{
    return measure == MeasureSeconds ? QStringLiteral("s") : QStringLiteral("%");
}

QString CExerciseFigures::NoFigure()
{
    static const QString sign = QString::fromUtf8(CStatEx::NoFigureUtf8);
    return sign;
}

QString CExerciseFigures::Text(std::optional<double> value, int decimals)
{
    if (!value)
        return NoFigure();
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    QString text = polish.toString(*value, 'f', decimals);
    // The Polish locale groups thousands, so without this step 1234.5 would not come out as plain
    // 1234,5.
    text.remove(polish.groupSeparator());
    return text;
}
