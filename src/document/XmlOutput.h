#pragma once

#include <QByteArray>

#include <pugixml.hpp>

// The node with its subtree as UTF-8 XML without declaration or added white space, with
// every character that an XML 1.0 reader would reject or alter written so that the text
// opens anywhere and reads back as it was. `expectedSize` reserves room up front, which
// spares a large safe repeated growth of the text.
QByteArray PrintNode(const pugi::xml_node &node, qsizetype expectedSize = 0);
