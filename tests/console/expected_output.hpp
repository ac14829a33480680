// Expected console output, written as templates: inline in a test (raw string
// literals) or as shared fixture files (expected/*.txt, included by name).
//
// In a template, "\e" stands for the escape character; a fixture file's last
// line break is not part of its text. Braces mark what is not spelled out:
//   {@name}, {@name:a,b}  the fixture name.txt, with {1}, {2} ... there set to a, b;
//                         an argument *COUNT, *SIZE or *NUMBER passes a field on,
//                         an argument $NAME the test's value NAME
//   {NAME}                a value the test supplies (a path, a size)
//   {COUNT} {SIZE} {NUMBER}  a field of a folder the test does not own: blanks
//                         and digits; blanks and a format_size text; digits
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vek::test {

using FixtureValues = std::map<std::string, std::string>;

// Compares the whole of `actual` with the template; on a difference the
// message shows where, with escape characters written as \e.
::testing::AssertionResult output_matches(const std::string &actual,
                                          const std::string &expected_template,
                                          const FixtureValues &values = {});

// The template as plain text, for templates without fields.
std::string expected_text(const std::string &expected_template, const FixtureValues &values = {});

} // namespace vek::test
