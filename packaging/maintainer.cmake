# Read by cpack before it makes the package. The Maintainer field comes
# from PITHIES_PACKAGE_MAINTAINER, as the build was configured or as
# given to cpack itself (cpack -D PITHIES_PACKAGE_MAINTAINER="Name
# <address>"); a package without one is not made.
if(DEFINED PITHIES_PACKAGE_MAINTAINER)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PITHIES_PACKAGE_MAINTAINER}")
  set(CPACK_PACKAGE_CONTACT "${PITHIES_PACKAGE_MAINTAINER}")
endif()
if("${CPACK_DEBIAN_PACKAGE_MAINTAINER}" STREQUAL "")
  message(FATAL_ERROR "The package needs a maintainer: set PITHIES_PACKAGE_MAINTAINER to \"Name <address>\" "
                      "(cmake -DPITHIES_PACKAGE_MAINTAINER=... when configuring, or cpack -D PITHIES_PACKAGE_MAINTAINER=...)")
endif()
