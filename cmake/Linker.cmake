# lld links the test programs, tools and plug-ins several times faster than the default linker,
# which matters on a cold build with its dozen large links. Without it the default stays.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TAVLIN_HAVE_LLD)
if(TAVLIN_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()
