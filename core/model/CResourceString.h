#pragma once
// A user text by string identifier, read on first use from the program's string table (the
// resource module of CSharedGlobals) and kept. When the table has no text of that identifier,
// or none is loaded, the built-in text given by the caller stands in. A text is cut to 999
// characters. Used in one place; never copied.
#include <QString>

#include <optional>

class CResourceString {
public:
    static constexpr int kMaxLength = 999;

    explicit CResourceString(int id, QString builtIn = QString());
    CResourceString(const CResourceString&) = delete;
    CResourceString& operator=(const CResourceString&) = delete;

    const QString& Text() const;
    operator const QString&() const { return Text(); }
    int Id() const { return m_id; }

private:
    mutable std::optional<QString> m_loaded;
    QString m_builtIn;
    int m_id;
};
