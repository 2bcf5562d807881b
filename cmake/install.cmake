# The program as a desktop application: where `cmake --install` (and `make install`) puts
# it, and the Debian package (`cpack -G DEB`, or `make package`).
include(GNUInstallDirs)

set(KELVARO_DESKTOP_ID tw.kelvaro.Kelvaro)
set(KELVARO_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# The icon theme's fixed sizes, rendered from the SVG at build time.
add_executable(kelvaro-render-icon ${CMAKE_SOURCE_DIR}/cmake/render_icon.cpp)
target_link_libraries(kelvaro-render-icon PRIVATE Qt6::Gui Qt6::Svg)
set(KELVARO_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/images/kelvaro.svg)
set(KELVARO_ICON_PNGS)
foreach(size IN LISTS KELVARO_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${KELVARO_DESKTOP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
    COMMAND kelvaro-render-icon ${KELVARO_ICON_SVG} ${size} ${png}
    DEPENDS kelvaro-render-icon ${KELVARO_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} application icon"
    VERBATIM)
  list(APPEND KELVARO_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(kelvaro_icons ALL DEPENDS ${KELVARO_ICON_PNGS})

install(TARGETS kelvaro kelvaro-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# kelvaro-cli's manual page and its bash completion, where man and bash-completion look.
install(FILES ${CMAKE_SOURCE_DIR}/docs/kelvaro-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/kelvaro-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kelvaro-cli)
install(FILES ${KELVARO_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KELVARO_DESKTOP_ID}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${KELVARO_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${KELVARO_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package. The libraries the programs link come from dpkg-shlibdeps; what Qt
# loads at run time or the program needs around it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvaro")
set(CPACK_PACKAGE_CONTACT "Kelvaro <support@kelvaro.tw>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "household account book with a Traditional Chinese interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kelvaro (凱瓦帳簿) keeps several ledgers of dated records between accounts of four types,\n\
with balances for any date scope, running totals, budgets, statements and charts, and\n\
checks Taiwan uniform-invoice numbers. Ledgers are plain XML property-list files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kelvaro.tw/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs in Traditional Chinese, the CJK faces the program asks for, and a
# Secret Service for the web-service password.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk, gnome-keyring | libkf5wallet-bin | keepassxc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
include(CPack)
