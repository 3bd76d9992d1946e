# Installs the sample data file PITHIES_SAMPLE into PITHIES_SAMPLE_FOLDER
# (cmake --install runs it). Under a prefix of ~/.local that folder is
# also where the user's own collection lives (XDG_DATA_HOME, or
# ~/.local/share where that is unset, empty or relative, as the viewer
# has it), so there a data file that is not the sample is kept rather
# than written over.
set(installed "${PITHIES_SAMPLE_FOLDER}/pithies.dat")
set(own_folder "$ENV{XDG_DATA_HOME}")
if(NOT own_folder MATCHES "^/")
  set(own_folder "$ENV{HOME}/.local/share")
endif()
get_filename_component(sample_folder_found "${PITHIES_SAMPLE_FOLDER}" REALPATH)
get_filename_component(own_folder_found "${own_folder}/pithies" REALPATH)

set(keep FALSE)
if("$ENV{DESTDIR}" STREQUAL "" AND sample_folder_found STREQUAL own_folder_found AND EXISTS "${installed}")
  file(SHA256 "${installed}" installed_sum)
  file(SHA256 "${PITHIES_SAMPLE}" sample_sum)
  if(NOT installed_sum STREQUAL sample_sum)
    set(keep TRUE)
  endif()
endif()
if(keep)
  message(STATUS "Keeping: ${installed} (a collection of your own, not the sample)")
else()
  file(INSTALL DESTINATION "${PITHIES_SAMPLE_FOLDER}" TYPE FILE FILES "${PITHIES_SAMPLE}")
endif()
