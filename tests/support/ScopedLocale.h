#pragma once
#include <locale.h>

namespace dw::test {

// Switches the calling thread to a named locale for one test and back, without
// touching the process-wide locale that other tests see.
class ScopedLocale {
  public:
    explicit ScopedLocale(const char* name) : locale_(newlocale(LC_ALL_MASK, name, locale_t{})) {
        if (locale_ != locale_t{}) previous_ = uselocale(locale_);
    }
    ~ScopedLocale() {
        if (locale_ == locale_t{}) return;
        uselocale(previous_);
        freelocale(locale_);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the system has no such locale.
    bool active() const { return locale_ != locale_t{}; }

  private:
    locale_t locale_;
    locale_t previous_ = locale_t{};
};

}  // namespace dw::test
