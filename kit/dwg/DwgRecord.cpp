#include "kit/dwg/DwgRecord.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kit {

struct DwgValue::Extra {
    QString text;
    std::vector<std::uint8_t> bytes;
    std::vector<DwgValue> array;
    std::vector<DwgRecord> items;
};

namespace {
const QString kNoText;
const std::vector<std::uint8_t> kNoBytes;
const std::vector<DwgValue> kNoValues;
const std::vector<DwgRecord> kNoRecords;
} // namespace

DwgValue::Extra& DwgValue::extra()
{
    if (!m_extra)
        m_extra = std::make_shared<Extra>();
    return *m_extra;
}

const QString& DwgValue::text() const { return m_extra ? m_extra->text : kNoText; }
QString& DwgValue::text() { return extra().text; }
const std::vector<std::uint8_t>& DwgValue::bytes() const { return m_extra ? m_extra->bytes : kNoBytes; }
std::vector<std::uint8_t>& DwgValue::bytes() { return extra().bytes; }
const std::vector<DwgValue>& DwgValue::array() const { return m_extra ? m_extra->array : kNoValues; }
std::vector<DwgValue>& DwgValue::array() { return extra().array; }
const std::vector<DwgRecord>& DwgValue::items() const { return m_extra ? m_extra->items : kNoRecords; }
std::vector<DwgRecord>& DwgValue::items() { return extra().items; }

namespace {

// Whether a field's name is `name`. Names are literals of the field lists, and so mostly the
// very same pointer as the name asked for; no name is measured.
bool SameName(const char* stored, std::string_view name)
{
    if (stored == name.data())
        return stored[name.size()] == '\0';
    return stored[0] == (name.empty() ? '\0' : name[0]) && std::strncmp(stored, name.data(), name.size()) == 0
        && stored[name.size()] == '\0';
}

// The entry `offset` of the field at `place`, when it has the name `name` (indexed records only).
const DwgValue* EntryAt(const std::vector<DwgField>& fields, std::uint16_t place, std::uint8_t offset, const char* name)
{
    // Entries are in the order of their places; a field's entries stand together.
    const auto first = std::lower_bound(fields.begin(), fields.end(), place,
                                        [](const DwgField& field, std::uint16_t p) { return field.value.place < p; });
    if (fields.end() - first <= offset)
        return nullptr;
    const DwgField& field = first[offset];
    return field.value.place == place && field.name == name ? &field.value : nullptr;
}

const DwgValue* AtSpots(const std::vector<DwgField>& fields, DwgFieldLayout::Spots spots, std::uint16_t base)
{
    for (const auto& spot : spots)
        if (const DwgValue* value = EntryAt(fields, static_cast<std::uint16_t>(base + spot.place), spot.offset, spot.name))
            return value;
    return nullptr;
}

} // namespace

const DwgValue* DwgRecord::find(std::string_view name) const
{
    if (fields.size() > kWalked && indexed()) {
        std::uint16_t base = 0;
        for (std::size_t i = 0; i < m_listCount; ++i) {
            if (const DwgValue* value = AtSpots(fields, m_lists[i]->spotsOf(name), base))
                return value;
            base = static_cast<std::uint16_t>(base + m_lists[i]->size());
        }
        return nullptr;
    }
    for (const auto& field : fields)
        if (SameName(field.name, name))
            return &field.value;
    return nullptr;
}

DwgValue* DwgRecord::find(std::string_view name)
{
    return const_cast<DwgValue*>(std::as_const(*this).find(name));
}

std::int64_t DwgRecord::integer(std::string_view name, std::int64_t fallback) const
{
    const DwgValue* value = find(name);
    if (!value)
        return fallback;
    if (value->kind == DwgValue::Kind::Real) {
        // A damaged file can hold any real here: one that no integer can hold (or that is
        // not a number) counts as absent.
        const double real = value->point.x;
        if (!(real > -9.2e18 && real < 9.2e18))
            return fallback;
        return static_cast<std::int64_t>(real);
    }
    return value->integer;
}

double DwgRecord::real(std::string_view name, double fallback) const
{
    const DwgValue* value = find(name);
    if (!value)
        return fallback;
    if (value->kind == DwgValue::Kind::Int)
        return static_cast<double>(value->integer);
    return value->point.x;
}

DwgPoint DwgRecord::point(std::string_view name) const
{
    const DwgValue* value = find(name);
    return value ? value->point : DwgPoint{};
}

QString DwgRecord::text(std::string_view name) const
{
    const DwgValue* value = find(name);
    return value ? value->text() : QString();
}

std::uint64_t DwgRecord::handle(std::string_view name) const
{
    const DwgValue* value = find(name);
    return value ? value->handle : 0;
}

std::vector<std::uint64_t> DwgRecord::handles(std::string_view name) const
{
    std::vector<std::uint64_t> result;
    const DwgValue* value = find(name);
    if (!value)
        return result;
    if (value->kind == DwgValue::Kind::Handle)
        result.push_back(value->handle);
    for (const auto& item : value->array())
        result.push_back(item.handle);
    return result;
}

const std::vector<DwgRecord>& DwgRecord::list(std::string_view name) const
{
    const DwgValue* value = find(name);
    return value ? value->items() : kNoRecords;
}

void DwgRecord::add(const char* name, DwgValue value)
{
    m_listCount = 0;
    fields.push_back({name, std::move(value)});
}

bool DwgRecord::beginList(const DwgFieldLayout& layout, std::uint16_t& base)
{
    if (fields.empty()) {
        m_listCount = 0;
        m_placed = 0;
    } else if (!indexed()) {
        m_listCount = 0;
        return false;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_listCount; ++i)
        start += m_lists[i]->size();
    if (m_listCount == m_lists.size() || start + layout.size() > DwgFieldLayout::kMaxPlaces) {
        m_listCount = 0;
        return false;
    }
    m_lists[m_listCount++] = &layout;
    base = static_cast<std::uint16_t>(start);
    return true;
}

const DwgValue* DwgRecord::atSpots(DwgFieldLayout::Spots spots, std::uint16_t base) const
{
    return AtSpots(fields, spots, base);
}

} // namespace kit
