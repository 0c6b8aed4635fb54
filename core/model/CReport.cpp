#include "core/model/CReport.h"

#include <QFile>

bool CReport::addRecord(int code, const QString& description, const QString& message1, const QString& message2)
{
    if (description.isNull())
        return false;
    m_records.push_back({code, description, message1.isNull() ? QString("") : message1,
                         message2.isNull() ? QString("") : message2});
    return true;
}

void CReport::dumpRecords(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const ReportRecord& r : m_records) {
        // One substitution for all four fields: a "%2" inside a message is text, not a marker.
        const QString line = QStringLiteral("%1 %2 %3 %4\n")
                                 .arg(QString::number(r.code).rightJustified(8), r.description.rightJustified(32),
                                      r.userMessage1.rightJustified(64), r.userMessage2.rightJustified(64));
        file.write(line.toLocal8Bit());
    }
}
