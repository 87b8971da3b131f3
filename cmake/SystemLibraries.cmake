# Debian's JUCE leaves out the bundled codecs and image libraries: link the system ones.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVLIN_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)
# juce::dsp::FFT runs on FFTW (single precision) when JUCE_DSP_USE_STATIC_FFTW is set.
pkg_check_modules(TAVLIN_FFTW REQUIRED IMPORTED_TARGET fftw3f)
