// libFuzzer target: any bytes given to the project-file reader end in objects taken and records
// skipped, never in a crash, a hang or unbounded memory. An input whose first byte is even is a
// whole file (the header is put in front when it lacks one, so that the fuzzer spends its time
// behind it); an odd first byte makes the rest one object's XML, which is packed into a sound
// record so that the stored classes' readers see it.
#include "office/project/ProjectFileFormat.h"
#include "office/project/ProjectFileReader.h"
#include "office/project/ProjectFileWriter.h"
#include "host/CDelvanContex.h"
#include "core/model/CQuorelObject.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/DelvanRoot.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A project that keeps every object it is given; the latest goes first, as the program's project
// lets windows go before the drawings they show.
class KeepingProject : public CQuorelProject {
public:
    ~KeepingProject() override
    {
        while (!m_objects.empty())
            m_objects.pop_back();
    }
    int AppendQuorelObject(CQuorelObject* object) override
    {
        m_objects.emplace_back(object);
        object->AssignHandle(this, 0);
        return 0;
    }

private:
    std::vector<std::unique_ptr<CQuorelObject>> m_objects;
};

QByteArray FileOfOneRecord(const QByteArray& xml)
{
    const QByteArray compressed = ProjectFileWriter::Compress(xml);
    QByteArray file = ProjectFileFormat::Utf16(u"InfoDelvan1.0\n");
    const qint64 record = file.size();
    file += ProjectFileFormat::Utf16(
        QStringLiteral("obj1 %1 %2\n").arg(compressed.size()).arg(ProjectFileFormat::OutputBound(xml.size())));
    file += compressed + "\r\n";
    const qint64 table = file.size();
    file += ProjectFileFormat::Utf16(QString::asprintf("objlist\n%08d %08lld\nstartobj %08lld", 1,
                                                       static_cast<long long>(record), static_cast<long long>(table)));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = (DelvanRootInitialize(), true);
    (void)initialised;
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QByteArray file;
    if (data[0] % 2) {
        file = FileOfOneRecord(rest);
    } else {
        file = rest;
        if (!ProjectFileReader::HasHeader(file))
            file.prepend(ProjectFileFormat::Utf16(u"InfoDelvan1.0\n"));
    }
    KeepingProject project;
    CDelvanContex contex;
    contex.SetProject(&project);
    contex.SetReport(std::make_unique<CReport>());
    ProjectFileReader reader(file, contex);
    reader.SetIndustryHandler([](const QString&) {});
    reader.Read(QStringLiteral("fuzz"), QStringLiteral("fuzz.bom"));
    return 0;
}
