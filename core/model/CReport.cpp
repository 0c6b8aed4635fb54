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
        const QString line = QStringLiteral("%1 %2 %3 %4\n")
                                 .arg(r.code, 8)
                                 .arg(r.description, 32)
                                 .arg(r.userMessage1, 64)
                                 .arg(r.userMessage2, 64);
        file.write(line.toLocal8Bit());
    }
}
