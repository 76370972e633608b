#pragma once
// Component and asset types come in through one registration function per library
// (RegisterCoreTypes, RegisterUITypes, ..., RegisterAppTypes, RegisterContentTypes, ...).
// RegisterLinkedTypes calls those of every library the program links, lower layers first, once per
// process; StartEngine calls it. The build generates its definition for each program
// (globe_link_all in cmake/Globe.cmake), so linking a library is what registers its types.
void RegisterLinkedTypes();
