#pragma once

#include <pugixml.hpp>

// Makes a copy of `source` taken from another document print as the source does. The XML
// library drops a processing instruction's empty value when it copies one, so "<?app ?>"
// would come out as "<?app?>"; such instructions in the copy are replaced by ones read from
// the source's own text. Gives the copy, or its replacement when the copy itself was such an
// instruction; a null copy stays null.
pugi::xml_node KeepSpelling(pugi::xml_node copy, const pugi::xml_node &source);
