# The version block every program carries (ELF section ".pelok_version"): product name,
# version, vendor and the support texts, which the application object reads as its
# defaults. A deployment sets its own vendor and support contacts here.
set(PELOK_PRODUCT_NAME "PELOK 2" CACHE STRING "Product name in the programs' version block")
set(PELOK_VENDOR "PELOK" CACHE STRING "Vendor name shown to users")
set(PELOK_SUPPORT_TEL "" CACHE STRING "Support telephone number shown to users")
set(PELOK_SUPPORT_URL "https://pelok.example/support/" CACHE STRING
    "Support web address: shown to users and asked by the start-failure screen's internet check")
set(PELOK_SUPPORT_MAIL "" CACHE STRING "Support e-mail address")

add_executable(pelok_versionstamp ${PROJECT_SOURCE_DIR}/lib/versionstamp/stampmain.cpp)
target_link_libraries(pelok_versionstamp PRIVATE pelok_lib)

# Adds the version block to TARGET, with DESCRIPTION as its file description.
function(pelok_add_version_block target description)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_versionblock.cpp)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND pelok_versionstamp ${_out}
            "Comments=${PELOK_SUPPORT_TEL},${PELOK_SUPPORT_URL},${PELOK_SUPPORT_MAIL}"
            "CompanyName=${PELOK_VENDOR}"
            "FileDescription=${description}"
            "FileVersion=${PROJECT_VERSION}.0"
            "InternalName=${target}"
            "LegalCopyright=(C) ${PELOK_VENDOR}"
            "OriginalFilename=${target}"
            "ProductName=${PELOK_PRODUCT_NAME}"
            "ProductVersion=${PROJECT_VERSION}"
    DEPENDS pelok_versionstamp ${PROJECT_SOURCE_DIR}/cmake/VersionBlock.cmake
            ${PROJECT_BINARY_DIR}/CMakeCache.txt
    COMMENT "Version block of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()

# The default address of the totals menu's ranking pages (the partner page, and the outside
# page until the shared setting "WebRanking"/"URL" names another).
set(PELOK_RANKING_URL "https://pelok.example/ranking/" CACHE STRING
    "Default address of the totals menu's ranking pages")
if(TARGET pelok_totals)
  target_compile_definitions(pelok_totals PRIVATE PELOK_RANKING_URL="${PELOK_RANKING_URL}")
endif()
