/*
 * Accumulates sums over many rows of one exercise and divides only at the end, so the shares are
 * weighted by task count: rows with 8 of 10 and 2 of 10 solved give 50%.
 */
#include "statistics/CExerciseSummary.h"

#include "statistics/CExerciseFigures.h"

void CExerciseSummary::Add(const CStatEx& record)
{
    ++m_therapies;
    // Set from each added row, so the last row decides whether the shares apply.
    m_scored = record.Cw < CStatEx::FirstUnscored;
    const CExerciseFigures figures(record);
    if (!figures.Valid())
        return;
    ++m_counted;
    m_tasks += record.LZ;
    m_solved += record.Rozw;
    m_solvedTasks += figures.Solved();
    m_faultless += record.Faultless();
    m_pomoc += record.Pomoc;
    m_czas += record.Czas;
}

std::optional<double> CExerciseSummary::SolvedShare() const
{
    if (m_tasks == 0 || !m_scored)
        return std::nullopt;
    return m_solved * 100.0 / m_tasks;
}

std::optional<double> CExerciseSummary::FaultlessShare() const
{
    if (m_tasks == 0 || !m_scored)
        return std::nullopt;
    return m_faultless * 100.0 / m_tasks;
}

std::optional<double> CExerciseSummary::HintPercent() const
{
    if (m_counted == 0 || !m_scored)
        return std::nullopt;
    // Unlike the shares, this is a plain mean per counted row, not weighted by tasks.
    return double(m_pomoc) / m_counted;
}

std::optional<double> CExerciseSummary::SecondsPerTask() const
{
    if (m_tasks == 0)
        return std::nullopt;
    return m_czas / 10.0 / m_tasks;
}

std::optional<double> CExerciseSummary::SecondsPerSolved() const
{
    if (m_solvedTasks == 0)
        return std::nullopt;
    return m_czas / 10.0 / m_solvedTasks;
}
