#pragma once
#include "statistics/CTherapyHistory.h"

#include <QByteArray>
#include <QString>
#include <vector>

class CChunkWriter;

// The therapy history as a CSV file for a spreadsheet: one row per exercise
// of each therapy (patient's id and name, therapy's id, date, time, exercise
// code and name, tasks, solved, with errors, hint use, time in seconds and
// the score as the statistics list shows it); the ids keep namesakes and
// therapies apart. UTF-8 with a byte-order mark and ";" between the fields,
// decimal commas, so that a Polish spreadsheet opens it as columns; a field
// holding ";", a quote or a line break is quoted, and one that a spreadsheet
// would run as a formula begins with "'". The
// histories are kept and the rows made only while the file is written, a
// chunk at a time: the file of all patients runs to a hundred megabytes.
class CProgressCsv
{
public:
    void AddPatient(const CTherapyHistory::SPatient& patient, CTherapyHistory history);
    // Every patient of the store with therapies from `from` to `to` (invalid:
    // open end), by name. Throws CError when the store cannot be read.
    void AddAllPatients(CDbConnection* connection, const QDate& from = {}, const QDate& to = {});
    // The whole file's bytes.
    QByteArray Text() const;
    // Rows added so far, the header not counted.
    int Rows() const;
    // Writes the file; false with the therapist's message in `error`.
    bool Save(const QString& path, QString* error) const;

    static QByteArray Field(const QString& text);

private:
    struct SPatient
    {
        QByteArray Field; // the id and the name as fields, each with its separator
        CTherapyHistory History;
    };

    void Write(CChunkWriter& out) const;
    static void WriteRows(CChunkWriter& out, const SPatient& patient);

    std::vector<SPatient> m_patients;
};
