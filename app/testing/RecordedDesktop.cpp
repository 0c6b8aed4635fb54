/*
 * Swaps in a handler that logs local paths, and puts the previous handler back when the object is
 * destroyed.
 */
#include "app/testing/RecordedDesktop.h"

RecordedDesktop::RecordedDesktop()
    : m_previous(DesktopOpener::Install([this](const QUrl& url) {
          if (!launcher)
              return false;
          opened.append(url.toLocalFile());
          return true;
      }))
{
}

RecordedDesktop::~RecordedDesktop()
{
    DesktopOpener::Install(std::move(m_previous));
}
