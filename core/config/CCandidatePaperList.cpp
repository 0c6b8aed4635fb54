#include "core/config/CCandidatePaperList.h"

#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"
#include "platform/LeadingNumber.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

QD_IMPLEMENT_RUNTIME_CLASS(CCandidatePaperList, CQuorelObject)

namespace {

const ConfigFileForm kForm = {"CandidatePaperList.xml", "PaperList", "Candidate paper list for information delvan."};

using Field = config::ConfigField<CCandidatePaper>;
using P = CCandidatePaper;

// A margin of the paper in its element: Use -1 names the additional margin of the side.
template <int Side, int Use, class Paper>
auto& MarginOf(Paper& paper)
{
    if constexpr (Use < 0)
        return paper.AdditionalMargins[Side];
    else
        return paper.Margins[Side][Use];
}

template <int Side, int Use>
constexpr config::FieldCodec<P> Margin()
{
    return {[](const P& paper) { return config::DoubleText(MarginOf<Side, Use>(paper)); },
            [](P& paper, const QString& text) { MarginOf<Side, Use>(paper) = platform::LeadingDouble(text); }};
}

// One paper, an element "Paper" of the element "Papers": its plain members with the margins
// between them.
const Field kPaperFields[] = {
    {"SizeId", &P::SizeId},
    {"Name", &P::Name},
    {"Width", &P::Width},
    {"Length", &P::Length},
    {"CanBeLandscape", &P::CanBeLandscape},
    {"LMarginP", Margin<P::Left, P::Portrait>()},
    {"RMarginP", Margin<P::Right, P::Portrait>()},
    {"TMarginP", Margin<P::Top, P::Portrait>()},
    {"BMarginP", Margin<P::Bottom, P::Portrait>()},
    {"LMarginL", Margin<P::Left, P::Landscape>()},
    {"RMarginL", Margin<P::Right, P::Landscape>()},
    {"TMarginL", Margin<P::Top, P::Landscape>()},
    {"BMarginL", Margin<P::Bottom, P::Landscape>()},
    {"ALMargin", Margin<P::Left, -1>()},
    {"ARMargin", Margin<P::Right, -1>()},
    {"ATMargin", Margin<P::Top, -1>()},
    {"ABMargin", Margin<P::Bottom, -1>()},
    {"Printer", &P::Printer},
    {"MediaType", &P::MediaType},
    {"Available", &P::Available},
};

} // namespace

CCandidatePaperList::CCandidatePaperList(const CCandidatePaperList& other) : CQuorelObject(), m_cPapers(other.m_cPapers)
{
}

CCandidatePaperList& CCandidatePaperList::operator=(const CCandidatePaperList& other)
{
    if (this != &other)
        m_cPapers = other.m_cPapers;
    return *this;
}

unsigned long CCandidatePaperList::Compare(const CCandidatePaperList& other) const
{
    if (m_cPapers.size() != other.m_cPapers.size())
        return 2;
    for (std::size_t i = 0; i < m_cPapers.size(); ++i)
        if (const unsigned long result = m_cPapers[i].Compare(other.m_cPapers[i]))
            return result;
    return 0;
}

int CCandidatePaperList::Load(const QString& industry)
{
    return LoadResult(LoadConfigObject(*this, industry, kForm));
}

int CCandidatePaperList::Save(const QString& industry)
{
    return SaveConfigObject(*this, industry, kForm);
}

int CCandidatePaperList::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    if (!SaveBasePart(doc, parent, level)
        || !config::WriteItemList<P>(parent, "Papers", "Paper", m_cPapers, {kPaperFields}, level,
                                     config::ListEnd::AfterItems))
        return 0;
    return platform::xml::CloseElement(parent, level) ? 1 : 0;
}

int CCandidatePaperList::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    if (!node)
        return 0;
    int result = 1;
    m_cPapers.clear();
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result) || !platform::xml::IsElement(child, "Papers"))
            continue;
        config::ReadItemList<P>(child, "Paper", {kPaperFields},
                                [this](P paper) { m_cPapers.push_back(std::move(paper)); });
    }
    return result;
}

int CCandidatePaperList::Match(double width, double length, int landscape, int allowNear) const
{
    const double longer = std::max(width, length);
    const double shorter = std::min(width, length);
    if (shorter < 1e-10)
        return -1;
    const double formArea = longer * shorter;

    struct Printable {
        int index;
        double width;
        double length;
    };
    std::vector<Printable> usable;
    for (std::size_t i = 0; i < m_cPapers.size(); ++i) {
        const CCandidatePaper& paper = m_cPapers[i];
        if (!paper.Available)
            continue;
        const double w = paper.GetPrintableWidth(landscape);
        // A roll's length never limits a form.
        const double h = paper.MediaType == 0 ? longer + 1e-10 : paper.GetPrintableLength(landscape);
        if (w >= 1 && h >= 1)
            usable.push_back({static_cast<int>(i), w, h});
    }

    int chosen = -1;
    double leastWaste = 0;
    for (const Printable& p : usable) {
        if (p.width - shorter < 0 || p.length - longer < 0)
            continue;
        const double waste = p.width * p.length - formArea;
        if (chosen < 0 || waste < leastWaste) {
            chosen = p.index;
            leastWaste = waste;
        }
    }
    const double relativeWaste = chosen >= 0 ? leastWaste / formArea : DBL_MAX;

    if (allowNear && relativeWaste > 0.3) {
        int nearest = -1;
        double nearestDifference = 0;
        for (const Printable& p : usable) {
            if (!(p.width < shorter || p.length < longer))
                continue;
            const double difference = std::abs(formArea - p.width * p.length);
            if (nearest < 0 || difference < nearestDifference) {
                nearest = p.index;
                nearestDifference = difference;
            }
        }
        if (nearest >= 0 && nearestDifference / formArea < 0.3)
            chosen = nearest;
    }
    return chosen >= 0 ? chosen : MaxWidthPaper(1);
}

int CCandidatePaperList::MaxWidthPaper(int onlyAvailable) const
{
    int best = -1;
    for (std::size_t i = 0; i < m_cPapers.size(); ++i) {
        const CCandidatePaper& paper = m_cPapers[i];
        if (onlyAvailable && !paper.Available)
            continue;
        if (best >= 0) {
            const CCandidatePaper& current = m_cPapers[static_cast<std::size_t>(best)];
            const bool better = paper.Width != current.Width ? paper.Width > current.Width
                : paper.Length != current.Length         ? paper.Length > current.Length
                                                         : paper.MediaType < current.MediaType;
            if (!better)
                continue;
        }
        best = static_cast<int>(i);
    }
    return best;
}
