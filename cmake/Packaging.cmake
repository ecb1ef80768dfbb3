# The Debian package, built by "cpack -G DEB" from a Release build (tools/package does
# both). The runtime dependencies come from the libraries the programs link; the desktop,
# MIME and icon databases are brought up to date by the triggers of the packages that own
# them (desktop-file-utils, shared-mime-info, the icon cache), so the package needs no
# scripts of its own.
set(CPACK_PACKAGE_NAME coffrel)
set(CPACK_PACKAGE_VENDOR "Coffrel")
set(CPACK_PACKAGE_CONTACT "Coffrel maintainers <maintainers@users.noreply.c-seed-0aa8f561.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "password keeper with password-protected safe files")
set(CPACK_PACKAGE_DESCRIPTION
    "Coffrel keeps passwords and other secrets in safes: one file, locked by one safe
password, holding a tree of categories and cards. It offers strong safes (Argon2id and
XChaCha20-Poly1305), a password generator, locking when idle, merging of two copies of a
safe, and coffrel-cli, a command-line tool that reads, changes, imports and exports safes.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info, hicolor-icon-theme")
set(CPACK_GENERATOR DEB)
include(CPack)
