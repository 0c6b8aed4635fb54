#pragma once
// Progress of a piece of work, driven by the libraries and shown by the program.
// Seen by the geometry library through the HostInterfaces target, so it uses no Qt types.

class CHostAppProgressMeter {
public:
    virtual ~CHostAppProgressMeter() = default;

    // Begins a progress phase. Phases nest: only the outermost phase shows its text (the prefix,
    // "--" when the prefix is not empty, then the text, which is left out when it is empty or
    // repeats the prefix); inner phases are only counted.
    virtual void start(const wchar_t* text = nullptr) = 0;
    // Ends the innermost phase; the outermost stop hides the progress display.
    virtual void stop() = 0;
    // One step of the outermost phase; ignored while an inner phase is open.
    virtual void meterProgress() = 0;
    // The number of steps of the outermost phase; ignored while an inner phase is open.
    virtual void setLimit(int steps) = 0;
    // The text shown ahead of every phase text (the program passes the file being worked on).
    virtual void setPrefix(const wchar_t* text) = 0;
};
