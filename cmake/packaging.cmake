# Installed like a Debian program. The programs and what they read at run time stay together in lib/pelmora,
# where each finds js/, data/ and its help book in the folder of its own executable (the links in bin/ are
# resolved to it); bin/ gets a link per program for the PATH, share/ the desktop's files.
include(GNUInstallDirs)

# Files that state the version beside project(): configuring stops until each says the project's version, so a
# new version comes with its changelog entry and its release note. The common script is checked too, although
# its copy beside the programs is stamped, because the tests and the pages' own folders use the source as it is.
function(pelmora_expect_version file pattern)
    set(path ${PELMORA_SOURCE_ROOT}/${file})
    set_property(DIRECTORY ${PELMORA_SOURCE_ROOT} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(READ ${path} text)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${file} states no version")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${file} says version ${CMAKE_MATCH_1}, the project ${PROJECT_VERSION}")
    endif()
endfunction()
pelmora_expect_version(js/pelmora.js "var VERSION = '([^']*)'")
pelmora_expect_version(packaging/changelog "^pelmora \\(([^)]*)\\)")
pelmora_expect_version(countdown/desktop/jp.kestrane.zentick_2011.metainfo.xml "<release version=\"([^\"]*)\"")
pelmora_expect_version(calendar/desktop/jp.kestrane.quorvel_2011.metainfo.xml "<release version=\"([^\"]*)\"")

# Only the programs and their run-time files: bin/ of a build with the tests may hold what a test left there.
install(TARGETS zentick_2011 quorvel_2011 pelmora RUNTIME DESTINATION lib/pelmora)
install(FILES ${PELMORA_BIN_DIR}/zentick_2011.qch ${PELMORA_BIN_DIR}/quorvel_2011.qch DESTINATION lib/pelmora)
install(DIRECTORY ${PELMORA_BIN_DIR}/js ${PELMORA_BIN_DIR}/data DESTINATION lib/pelmora)
foreach(program zentick_2011 quorvel_2011 pelmora)
    install(CODE "
        set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${folder}\")
        file(CREATE_LINK ../lib/pelmora/${program} \"\${folder}/${program}\" SYMBOLIC)
        message(STATUS \"Installing: \${folder}/${program} -> ../lib/pelmora/${program}\")")
endforeach()

# Debian's documentation: the machine-readable copyright file and the changelog, compressed.
set(PELMORA_CHANGELOG ${PELMORA_BINARY_ROOT}/doc/changelog)
pelmora_add_compressed_copy(SOURCE ${PELMORA_SOURCE_ROOT}/packaging/changelog OUTPUT ${PELMORA_CHANGELOG})
add_custom_target(pelmora_doc ALL DEPENDS ${PELMORA_CHANGELOG}.gz)
install(FILES packaging/copyright ${PELMORA_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's word on the files we keep as they are, with the reason beside each.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pelmora)

# cpack -G DEB: a package for /usr. The libraries it needs come from dpkg-shlibdeps; what is read only at run
# time is named here. Debian's own triggers update the MIME, menu and icon caches for the files under share/.
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR Kestrane)
set(CPACK_PACKAGE_CONTACT "Kestrane <support@kestrane.jp>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs are built with their debug information (RelWithDebInfo); the package holds them stripped. No
# dbgsym package: cpack 3.25 lists its files in md5sums under the build's own paths, so nothing can check them.
set(CPACK_STRIP_FILES ON)
# Folders cpack makes on its own get the usual mode, whatever the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-noto-cjk | fonts-ipafont-gothic")
# libc-l10n: the system's own error texts in Japanese for a Japanese locale. qt6-gtk-platformtheme: the GTK file
# dialogs that Qt 6 uses on GNOME, Xfce, MATE, Cinnamon and LXDE instead of its own. An input method for Japanese
# typing: Qt 6 talks to ibus through a plugin of libqt6gui6, to fcitx5 only through fcitx5-frontend-qt6.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info, hicolor-icon-theme, libc-l10n, \
qt6-gtk-platformtheme, fcitx5-frontend-qt6 | ibus")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "countdown and business-day calendar page generators / カウントダウンと営業日カレンダーのページ作成")
set(CPACK_PACKAGE_DESCRIPTION "zentick_2011 makes the HTML of a countdown to a deadline and quorvel_2011 the
HTML of a calendar of business and closed days, both with a live preview, in
EUC-JP, Shift_JIS or UTF-8; pelmora renders the same pages from project files
for scripts. The user interface is Japanese.

zentick_2011 は期限までのカウントダウン、quorvel_2011 は営業日と定休日の
カレンダーの HTML タグを、プレビューを見ながら EUC-JP、Shift_JIS または
UTF-8 で作成します。pelmora はプロジェクトファイルから同じページを作成する
コマンドです。")
include(CPack)
