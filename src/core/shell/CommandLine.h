#pragma once

#include <boost/program_options.hpp>
#include <memory>
#include <string>
#include <vector>

namespace tarvik {

class CLocalization;
struct SAppSettings;

// The console options in their three groups, with captions and help texts in
// the active language and defaults from the stored settings.
class COptionsDescription {
 public:
  struct SGroup {
    std::string caption;
    boost::program_options::options_description options;
  };

  COptionsDescription(const SAppSettings& settings, const CLocalization& localization);

  const boost::program_options::options_description& All() const { return m_all; }
  const std::vector<SGroup>& Groups() const { return m_groups; }

  // The description as the option library prints it (80 columns, descriptions
  // at least 40 wide), but wrapped by characters rather than bytes so that
  // Cyrillic UTF-8 lines use the whole width.
  std::string Format() const;

  static constexpr unsigned kLineLength = 80;
  static constexpr unsigned kMinDescriptionLength = 40;

 private:
  std::vector<SGroup> m_groups;
  boost::program_options::options_description m_all;
};

// Wraps one option description as the option library does, counting UTF-8
// characters. `indent` is the first column's width; the text starts after it.
std::string FormatOptionDescription(const std::string& description, unsigned indent, unsigned lineLength);

// Number of characters of a UTF-8 text (an invalid byte counts as one).
std::size_t Utf8Length(const std::string& text);

}  // namespace tarvik
