/*
 * Holds the program's two fixed texts, the banner and the help, as inline constants shared by
 * whatever includes them.
 */
#ifndef TREMVALE_DRIVER_HELP_TEXT_H_
#define TREMVALE_DRIVER_HELP_TEXT_H_

namespace tremvale {

// The trailing space and the empty line are part of the text: the end-to-end tests compare it byte
// for byte with their own copies, which must change along with it.
inline constexpr const char kBanner[] = "\nTremvale V1.2 \n\n";

// Written as it has always been, spelling included: scripts compare it.
inline constexpr const char kHelpText[] =
    "-o Specifies the output path. This option is requried. \n\n"
    "-p Specifies the project file. This option is not requiried if there\n"
    "   is only one project file in the current directory.\n\n"
    "-d Do not copy dependencies (include files).\n\n"
    "+d Copy dependencies (include files). This is the default.\n\n"
    "-e Exclude file list. Files listed here will be excluded from\n"
    "   the copy process. Wildcard filenames may be used. Filespecs\n"
    "   may be seperated with a ;. \n\n"
    "-i Include file list. Files listed here will be include in\n"
    "   the copy process. -i is only used to override excluded\n"
    "   wild card files. Wildcard filenames may be used. Filespecs\n"
    "   may be seperated with a ;. \n";

}  // namespace tremvale

#endif  // TREMVALE_DRIVER_HELP_TEXT_H_
