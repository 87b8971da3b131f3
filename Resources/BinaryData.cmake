# Our own artwork, drawn by code (OrloCommon/OrloComponents/IconShapes.cpp) and embedded as images.
# Two namespaces: the plug-in's own images and the maker's shared ones.
juce_add_binary_data(TavlinBinaryData
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES "${CMAKE_SOURCE_DIR}/Resources/NotPermittedIcon.png")

juce_add_binary_data(OrloBinaryData
    NAMESPACE OrloBinaryData
    HEADER_NAME OrloBinaryData.h
    SOURCES "${CMAKE_SOURCE_DIR}/Resources/logo-horizontal.png")

set_target_properties(TavlinBinaryData OrloBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)

# PUBLIC so that the tests and tools linking Tavlin also find the generated headers.
target_link_libraries(Tavlin PUBLIC TavlinBinaryData OrloBinaryData)
