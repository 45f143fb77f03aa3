#pragma once

// The transition every pushed page uses unless it asks for another.
enum class PageTransition { PlatformStandard, HorizontalSlide };

PageTransition defaultPageTransition();
void setDefaultPageTransition(PageTransition transition);
