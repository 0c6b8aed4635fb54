#pragma once
// A progress meter whose phases nest: only the outermost phase shows its text (the prefix, "--"
// and the text; either alone when the other is empty or the text repeats the prefix) and takes
// steps and limits; inner phases are only counted. Derived meters say how to show, step and hide.
//
// Inner phases with limits of their own also tell how far the outermost phase's current step has
// come (InnerPart): a step of the outermost phase is divided among the steps of the phase below
// it, each of those among the steps of the next, and so on.
#include "host/CHostAppProgressMeter.h"

#include <QString>

#include <vector>

class CNestedProgressMeter : public CHostAppProgressMeter {
public:
    void start(const wchar_t* text = nullptr) override;
    void stop() override;
    void meterProgress() override;
    void setLimit(int steps) override;
    void setPrefix(const wchar_t* text) override;

    int Depth() const { return m_nDepth; }
    // The part (0 to 1) of the outermost phase's current step that the inner phases have done.
    double InnerPart() const;

protected:
    virtual void ShowPhase(const QString& text) = 0;
    virtual void HidePhase() = 0;
    virtual void Step() = 0;
    virtual void SetSteps(int steps) = 0;
    // The inner phases moved the outermost phase's current step on to part (0 to 1); called when
    // it changed by a thousandth or more. Not every meter shows it.
    virtual void ShowInnerPart(double part) { static_cast<void>(part); }

private:
    struct Level {
        int limit = 0;
        int position = 0;
    };
    void InnerPartChanged();

    QString m_strPrefix;
    int m_nDepth = 0;
    // The open phases below the outermost one, outermost first.
    std::vector<Level> m_cInner;
    double m_dShownPart = 0.0;
};
