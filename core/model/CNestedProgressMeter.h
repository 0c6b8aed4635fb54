#pragma once
// A progress meter whose phases nest: only the outermost phase shows its text (the prefix, "--"
// when the prefix is not empty, then the text) and takes steps and limits; inner phases are only
// counted. Derived meters say how to show, step and hide.
#include "host/CHostAppProgressMeter.h"

#include <QString>

class CNestedProgressMeter : public CHostAppProgressMeter {
public:
    void start(const wchar_t* text = nullptr) override;
    void stop() override;
    void meterProgress() override;
    void setLimit(int steps) override;
    void setPrefix(const wchar_t* text) override;

    int Depth() const { return m_nDepth; }

protected:
    virtual void ShowPhase(const QString& text) = 0;
    virtual void HidePhase() = 0;
    virtual void Step() = 0;
    virtual void SetSteps(int steps) = 0;

private:
    QString m_strPrefix;
    int m_nDepth = 0;
};
