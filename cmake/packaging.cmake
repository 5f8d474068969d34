# Installed like a Debian program. The programs and what they read at run time stay together in lib/pelmora,
# where each finds js/, data/ and its help book in the folder of its own executable (the links in bin/ are
# resolved to it); bin/ gets a link per program for the PATH, share/ the desktop's files.
include(GNUInstallDirs)
install(DIRECTORY ${PELMORA_BIN_DIR}/ DESTINATION lib/pelmora USE_SOURCE_PERMISSIONS)
foreach(program zentick_2011 quorvel_2011 pelmora)
    install(CODE "
        set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${folder}\")
        file(CREATE_LINK ../lib/pelmora/${program} \"\${folder}/${program}\" SYMBOLIC)
        message(STATUS \"Installing: \${folder}/${program} -> ../lib/pelmora/${program}\")")
endforeach()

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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-noto-cjk | fonts-ipafont-gothic")
# libc-l10n: the system's own error texts in Japanese for a Japanese locale.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info, hicolor-icon-theme, libc-l10n")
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
