#include "kit/dwg/DwgRecord.h"

namespace kit {

const DwgValue* DwgRecord::find(std::string_view name) const
{
    for (const auto& field : fields)
        if (name == field.name)
            return &field.value;
    return nullptr;
}

DwgValue* DwgRecord::find(std::string_view name)
{
    for (auto& field : fields)
        if (name == field.name)
            return &field.value;
    return nullptr;
}

std::int64_t DwgRecord::integer(std::string_view name, std::int64_t fallback) const
{
    const DwgValue* value = find(name);
    if (!value)
        return fallback;
    if (value->kind == DwgValue::Kind::Real)
        return static_cast<std::int64_t>(value->point.x);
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
    return value ? value->text : QString();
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
    for (const auto& item : value->array)
        result.push_back(item.handle);
    return result;
}

const std::vector<DwgRecord>& DwgRecord::list(std::string_view name) const
{
    static const std::vector<DwgRecord> kEmpty;
    const DwgValue* value = find(name);
    return value ? value->items : kEmpty;
}

void DwgRecord::add(const char* name, DwgValue value)
{
    fields.push_back({name, std::move(value)});
}

} // namespace kit
