// Posting: an open, stored sale becomes a closed one.
#include "transaction/sales/w_sales_entry.h"

long w_sales_entry::ue_post_form()
{
    a_w_header_detail::ue_post_form();
    return 0;
}

void w_sales_entry::emptyPostingControls() {}
