// The codes of the code tables that the programs' own rules rely on: the
// edit checks of the sections, the codes that lead past fields or into a
// section (the pass-over codes), and the paged tables that the fire-service
// casualty screen looks a code up in, page after page. Such a code cannot be
// deleted from its table or given another description: the rules would go on
// meaning the old one.
#pragma once

#include <string>
#include <string_view>

namespace records {

// Why the code (as the table holds it, blanks around it ignored) of table
// key is relied on, or "" when nothing relies on it.
std::string_view ReliedOn(std::string_view key, std::string_view code);

// True for the tables that a code is looked up in page after page
// (records/code_pages.h): the fire fighter's primary apparent symptom and
// the pages of the second part of the cause of a fire fighter's injury. No code of them can be
// deleted, added or described anew here: which page answers would change.
bool IsPagedTable(std::string_view key);

}  // namespace records
