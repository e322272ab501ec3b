# The parts of the build that need libraries the copier does not: the tests
# (GoogleTest) and tremvale-prj (CLI11, nlohmann/json). Each part's cache
# entry is AUTO (built where its libraries are found, the default), ON (its
# libraries are required) or OFF. tremvale itself needs only a C++ compiler
# and CMake.

# tremvale_optional_part(VAR DESCRIPTION): declares VAR's cache entry.
function(tremvale_optional_part var description)
  set(${var} AUTO CACHE STRING "${description}: AUTO (where its libraries are found), ON or OFF")
  set_property(CACHE ${var} PROPERTY STRINGS AUTO ON OFF)
endfunction()

# tremvale_part_wanted(VAR RESULT): RESULT is REQUIRED for ON, QUIET for
# AUTO, and empty for OFF, as find_package takes them.
function(tremvale_part_wanted var result)
  string(TOUPPER "${${var}}" value)
  if(value STREQUAL "AUTO")
    set(${result} QUIET PARENT_SCOPE)
  elseif(${var})
    set(${result} REQUIRED PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

# tremvale_leave_out(PART NEEDS PACKAGES): notes a part that AUTO left out
# for want of NEEDS, which the Debian PACKAGES bring.
function(tremvale_leave_out part needs packages)
  set_property(GLOBAL APPEND PROPERTY TREMVALE_LEFT_OUT "${part} (${needs} not found: ${packages})")
endfunction()

# One line at the end of the configuration names what was left out.
function(tremvale_report_left_out)
  get_property(left_out GLOBAL PROPERTY TREMVALE_LEFT_OUT)
  if(left_out)
    list(JOIN left_out "; " text)
    message(NOTICE "Tremvale: left out ${text}; scripts/install-deps.sh --for tests installs them")
  endif()
endfunction()
