// The kernel session: frustrum start and stop callbacks, journal, error handler and hit list,
// SMP, kernel memory, legacy parameters and lists, and the facet kernel's session.
#include <facet/facet.h>
#include <facet/qp_session.h>
#include <kora/error.h>
#include <kora/syslog.h>

#include "memory_frustrum.h"

namespace {

using memfru::S;

// Takes the kernel session through stops, restarts, failures and callbacks, and reads the effects
// from the in-memory frustrum, whose shared state S() counts the callbacks and holds the written
// files. Most checks compare a counter or an output before and after a call. A registered frustrum
// table outlives a stop, so the tests that swap the table register the usual one again before they
// end. Options and tables that matter at the start are set while the session is stopped. Some
// tests end with the session stopped.
TEST_F(KernelTest, StartAndStopCallTheFrustrumCallbacks) {
  int starts = S().starts, stops = S().stops;
  ASSERT_EQ(QW_SESSION_stop(), 0);
  EXPECT_EQ(S().stops, stops + 1);
  EXPECT_EQ(S().starts, starts);
  // A second stop is refused before the frustrum is called, which the unchanged counter on the
  // next line shows.
  EXPECT_EQ(QW_SESSION_stop(), QW_ERROR_not_started);
  EXPECT_EQ(S().stops, stops + 1);
  ASSERT_EQ(QW_SESSION_start(nullptr), 0);
  EXPECT_EQ(S().starts, starts + 1);
  // Starting twice is refused in the same way, without a second start callback.
  EXPECT_EQ(QW_SESSION_start(nullptr), QW_ERROR_already_started);
  EXPECT_EQ(S().starts, starts + 1);
}

TEST_F(KernelTest, CallsWithoutSessionAnswer931AndStopForgetsEverything) {
  int body = block(0.1, 0.1, 0.1);
  int partition = 0;
  ASSERT_EQ(QW_SESSION_ask_curr_partition(&partition), 0);
  ASSERT_EQ(QW_SESSION_stop(), 0);
  // Begins as true so that the false below must have been written by the call. This question is
  // answered without a session, while creating a body is refused with QW_ERROR_not_started.
  QW_LOGICAL_t is = 1;
  EXPECT_EQ(QW_ENTITY_is(body, &is), 0);
  EXPECT_FALSE(is);
  int other = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.1, 0.1, nullptr, &other), QW_ERROR_not_started);
  ASSERT_EQ(QW_SESSION_start(nullptr), 0);
  // Asked again after the restart, because a new session must not bring the old tag back to life.
  EXPECT_EQ(QW_ENTITY_is(body, &is), 0);
  EXPECT_FALSE(is);
  // A count of -1 cannot be a real answer, so the 0 checked below has to come from the kernel.
  int n = -1;
  int* parts = nullptr;
  ASSERT_EQ(QW_SESSION_ask_parts(&n, &parts), 0);
  EXPECT_EQ(n, 0);
  // Tags of the old session are never handed out again.
  int fresh = block(0.1, 0.1, 0.1);
  EXPECT_GT(fresh, body);
  EXPECT_GT(fresh, partition);
}

TEST_F(KernelTest, JournalIsWrittenAsTextThroughGuise3) {
  // The fixture's own session has no journal, so a comment has nowhere to go and is refused. The
  // journal is chosen in the start options, hence the stop and restart that follow.
  EXPECT_EQ(QW_SESSION_comment("not journalling"), QW_ERROR_not_journalling);
  ASSERT_EQ(QW_SESSION_stop(), 0);
  QW_SESSION_start_o_s options;
  options.journal_file = "kernel_journal";
  ASSERT_EQ(QW_SESSION_start(&options), 0);
  block(0.1, 0.2, 0.3);
  ASSERT_EQ(QW_SESSION_comment("first\nsecond"), 0);
  // The file appears under its key only after the stop closes it, so the content can be read no
  // earlier.
  EXPECT_FALSE(S().files.count({QW_SESSION_journal_guise, "kernel_journal"})) << "written only when closed";
  ASSERT_EQ(QW_SESSION_stop(), 0);
  auto it = S().files.find({QW_SESSION_journal_guise, "kernel_journal"});
  ASSERT_NE(it, S().files.end());
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((S().formats[{QW_SESSION_journal_guise, "kernel_journal"}]), QW_FRU_format_text);
  const std::string& text = it->second;
  EXPECT_NE(text.find("QW_BODY_create_solid_block\n"), std::string::npos);
  // A comment of several lines gets the mark on each of them, so "first\nsecond" cannot leave a
  // bare second line that reads like a call.
  EXPECT_NE(text.find("# first\n# second\n"), std::string::npos);
  EXPECT_NE(text.find("QW_SESSION_stop\n"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(KernelTest, JournalWithoutFrustrumFailsTheStartCleanly) {
  ASSERT_EQ(QW_SESSION_stop(), 0);
  // Only the version is filled in. Registration accepts such a table, and the lack of callbacks
  // counts only when the start has a journal to open.
  QW_FRU_table_s empty{};
  empty.version = 1;
  ASSERT_EQ(QW_SESSION_register_fru_2(&empty), 0);
  QW_SESSION_start_o_s options;
  options.journal_file = "j";
  EXPECT_EQ(QW_SESSION_start(&options), QW_ERROR_fru_missing);
  // Begins as true, so the check proves that the failed start left no session running.
  QW_LOGICAL_t running = 1;
  QW_SESSION_is_running(&running);
  EXPECT_FALSE(running);
  // Later tests start their sessions through the registered table, so the usual one has to be back
  // before this test ends.
  memfru::register_table();
}

TEST_F(KernelTest, ErrorHandlerRaisesOnlyWhenInstalledAndEnabled) {
  int body = 0;
  // Not installed: codes come back.
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  // From here a failing QW call raises instead of returning its code, until the handler is
  // disabled or the session stops.
  ASSERT_EQ(KI_init_qw(), 0);
  EXPECT_TRUE(KI_is_qw_error_handler_enabled());
  try {
    QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body);
    FAIL() << "expected a raised kernel failure";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 820000 + QW_ERROR_bad_value);
    EXPECT_TRUE(KI_is_gemkor_error(e.askCode()));
  }
  // The failure is recorded even though the call left by an exception, with both the public
  // function's name and a short routine name.
  QW_ERROR_sf_s last{};
  ASSERT_EQ(QW_ERROR_ask_last(&last), 0);
  EXPECT_EQ(last.code, QW_ERROR_bad_value);
  EXPECT_STREQ(last.function, "QW_BODY_create_solid_block");
  EXPECT_STREQ(last.routine, "CRBXSO");

  // The hit list lets one call answer with its code; the next raises again.
  const int expected[] = {QW_ERROR_bad_value};
  // The list holds the codes the caller is ready to handle. It is used up by the next call: the
  // first bad block returns its code and the identical second one raises.
  KI_error_set_hit_list(1, expected);
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  EXPECT_THROW(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), Kora::Error::Exception);
  // The first argument is the number of codes that follow, here two, and a failure matching one of
  // them is returned rather than raised.
  KI_error_vset_hit_list(2, 7, QW_ERROR_not_an_entity);
  int cls = 0;
  EXPECT_EQ(QW_ENTITY_ask_class(999999, &cls), QW_ERROR_not_an_entity);

  // While this switch is on, the bad value comes back as a code without any hit list. It is
  // switched off again so that the steps after it see the normal handler.
  KI__set_ignore_mild_errors(true);
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  KI__set_ignore_mild_errors(false);

  KI_disable_qw_error_handler();
  EXPECT_FALSE(KI_is_qw_error_handler_enabled());
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  // The handler has to be on for the next part, which shows that the legacy routines return codes
  // even then.
  KI_enable_qw_error_handler();

  // Legacy routines answer codes and log instead of raising.
  SYSLOG_clear();
  int list = 999999, n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_not_an_entity);
  EXPECT_NE(SYSLOG_ask_contents().find("KI_colist failed with ifail 913"), std::string::npos);
  char text[64];
  // The length goes in as the room in the buffer and comes back as the length of the text, so it
  // is set again before later text queries.
  int length = sizeof text;
  // The item number selects what is told about the last legacy failure: 13101 answers the
  // routine's name in the text, 13100 the code in the value, 13102 the code's name and 13107 the
  // tag.
  int item = 13101, value = 0;
  KI_oulerr(&item, &value, text, &length);
  EXPECT_STREQ(text, "COLIST");
  item = 13100;
  KI_oulerr(&item, &value, text, &length);
  EXPECT_EQ(value, QW_ERROR_not_an_entity);
  item = 13102;
  length = sizeof text;
  KI_oulerr(&item, &value, text, &length);
  EXPECT_STREQ(text, "QW_ERROR_not_an_entity");
  item = 13107;
  KI_oulerr(&item, &value, text, &length);
  EXPECT_EQ(value, 999999) << "the tag concerned";
  item = 13103;
  // With room for 8 characters the length comes back as 7, which leaves one place for the
  // terminating null.
  length = 8;
  KI_oulerr(&item, &value, text, &length);
  EXPECT_EQ(length, 7) << "cut to the capacity";
  int exit_code = QW_ERROR_bad_value;
  // Given a code directly, this routine raises by itself, with no failing kernel call before it.
  EXPECT_THROW(KI__error(&exit_code), Kora::Error::Exception);

  // The stop removes the handler: the next session answers codes until KI_init_qw.
  ASSERT_EQ(QW_SESSION_stop(), 0);
  ASSERT_EQ(QW_SESSION_start(nullptr), 0);
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  QW_LOGICAL_t was = 0;
  // Clearing tells whether there was an error to clear. Asking for the last error afterwards still
  // succeeds and answers code 0.
  QW_ERROR_clear_last(&was);
  EXPECT_TRUE(was);
  ASSERT_EQ(QW_ERROR_ask_last(&last), 0);
  EXPECT_EQ(last.code, 0);
}

TEST_F(KernelTest, SmpSwitchOnNeedsSeveralProcessors) {
  // The processor count is set by hand so that the result does not depend on the machine running
  // the test.
  QW_SESSION__set_smp_capacity(1);
  QW_SESSION_smp_info_s info{};
  ASSERT_EQ(QW_SESSION_ask_smp(&info), 0);
  EXPECT_EQ(info.max_processors, 1);
  QW_SESSION_smp_o_s on;
  on.mode = QW_SESSION_smp_all_c;
  EXPECT_EQ(QW_SESSION_set_smp(&on), QW_ERROR_unsupported);
  // Options left at their defaults are accepted even with one processor, so switching off works
  // where switching on is refused.
  QW_SESSION_smp_o_s off;
  EXPECT_EQ(QW_SESSION_set_smp(&off), 0);

  QW_SESSION__set_smp_capacity(6);
  ASSERT_EQ(QW_SESSION_ask_smp(&info), 0);
  EXPECT_EQ(info.max_processors, 6);
  on.mode = QW_SESSION_smp_exact_c;
  // Two threads lie within the six processors set above, and both the mode and the number are read
  // back unchanged.
  on.n_threads = 2;
  ASSERT_EQ(QW_SESSION_set_smp(&on), 0);
  ASSERT_EQ(QW_SESSION_ask_smp(&info), 0);
  EXPECT_EQ(info.mode, QW_SESSION_smp_exact_c);
  EXPECT_EQ(info.n_threads, 2);
  // A boolean runs with SMP on.
  int a = block(0.2, 0.2, 0.2), b = block(0.2, 0.2, 0.2, 0.1);
  int n = 0;
  EXPECT_EQ(QW_BODY_boolean(a, 1, &b, nullptr, &n, nullptr), 0);
  // Takes back the count of 6 so that it does not reach the tests that run later in this process.
  QW_SESSION__set_smp_capacity(0);
}

TEST_F(KernelTest, VersionAndRegistrationRecords) {
  QW_SESSION_kernel_version_s v{};
  ASSERT_EQ(QW_SESSION_ask_kernel_version(&v), 0);
  EXPECT_EQ(v.major_version, 1);
  EXPECT_GE(v.month, 1);
  EXPECT_LE(v.month, 12);
  EXPECT_GE(v.day, 1);
  EXPECT_LE(v.hour, 23);
  EXPECT_EQ(QW_SESSION_register_fru_2(nullptr), QW_ERROR_bad_value);
  // The table is zeroed apart from its version, so the refusal can only come from the 2.
  QW_FRU_table_s wrong{};
  wrong.version = 2;
  EXPECT_EQ(QW_SESSION_register_fru_2(&wrong), QW_ERROR_bad_option);
  QW_INDEXIO_table_s indexio{};
  EXPECT_EQ(QW_SESSION_register_indexio(&indexio), 0);
  // 1024 * 1024 / 4 - 32 is 262112. The size is read back exactly, so the kernel must not round
  // it.
  ASSERT_EQ(QW_MEMORY_set_block_size(1024 * 1024 / 4 - 32), 0);
  int size = 0;
  ASSERT_EQ(QW_MEMORY_ask_block_size(&size), 0);
  EXPECT_EQ(size, 1024 * 1024 / 4 - 32);
  QW_SESSION_behaviour_o_s behaviour;
  EXPECT_EQ(QW_SESSION_behaviour_start(&behaviour), 0);
  // The same value is accepted by the stop call and refused by the start call, so the two check
  // this field differently.
  behaviour.behaviour = 25840;
  EXPECT_EQ(QW_SESSION_behaviour_stop(&behaviour), 0);
  EXPECT_EQ(QW_SESSION_behaviour_start(&behaviour), QW_ERROR_bad_option);
}

// Whether the kernel said it was executing while it called the frustrum.
QW_LOGICAL_t seen_in_kernel = -1;
// Stands in for the frustrum's start callback. The signature has room for a status only, so the
// answer goes out through the variable above, whose -1 would remain if the callback never ran. The
// status must be set to 0 for the start to go on.
void start_checking_in_kernel(int* ifail) {
  QW_SESSION_is_in_kernel_2(&seen_in_kernel);
  *ifail = 0;
}

TEST_F(KernelTest, KernelMemoryComesFromTheFrustrumAndIsInKernelDuringCallbacks) {
  int body = block(0.1, 0.1, 0.1);
  // The counters are taken after the block is made, so the differences below belong to the face
  // list alone: one allocation for the array, one free for giving it back.
  int allocs = S().allocs, frees = S().frees;
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
  EXPECT_EQ(S().allocs, allocs + 1);
  int64_t total = 0, free_bytes = -1;
  ASSERT_EQ(QW_SESSION_ask_memory_usage(&total, &free_bytes), 0);
  EXPECT_GT(total, 0);
  EXPECT_EQ(free_bytes, 0);
  ASSERT_EQ(QW_MEMORY_free(faces), 0);
  EXPECT_EQ(S().frees, frees + 1);
  // The address of a local variable never came from the kernel. It has to be recognised and
  // answered with a code, not passed on to the frustrum's free.
  int local = 0;
  EXPECT_EQ(QW_MEMORY_free(&local), QW_ERROR_bad_value);
  EXPECT_EQ(QW_MEMORY_free(faces), QW_ERROR_bad_value) << "freed twice";

  QW_LOGICAL_t in_kernel = 1;
  ASSERT_EQ(QW_SESSION_is_in_kernel_2(&in_kernel), 0);
  EXPECT_FALSE(in_kernel);
  ASSERT_EQ(QW_SESSION_stop(), 0);
  // The table stores the address of this pointer, not the function itself, so the pointer is
  // static and stays valid for as long as the table is registered.
  static QW_FRU_status_f* start_cell = start_checking_in_kernel;
  QW_FRU_table_s table{};
  table.version = 1;
  table.fstart = &start_cell;
  ASSERT_EQ(QW_SESSION_register_fru_2(&table), 0);
  ASSERT_EQ(QW_SESSION_start(nullptr), 0);
  EXPECT_EQ(seen_in_kernel, QW_LOGICAL_true);
  // Without an allocator the kernel uses its own memory, freed the same way.
  ASSERT_EQ(QW_BODY_ask_faces(block(0.1, 0.1, 0.1), &n, &faces), 0);
  // The array is given back while the table without an allocator is still in force, before the
  // usual table returns.
  EXPECT_EQ(QW_MEMORY_free(faces), 0);
  ASSERT_EQ(QW_SESSION_stop(), 0);
  memfru::register_table();
  ASSERT_EQ(QW_SESSION_start(nullptr), 0);
}

TEST_F(KernelTest, LegacyParametersAndLists) {
  int parameter = 7, value = 3, ifail = -1;
  double real = 0.5;
  // Each parameter carries an integer and a real together, and both are read back from the one
  // number.
  KI_seintp(&parameter, &value, &real, &ifail);
  EXPECT_EQ(ifail, 0);
  int got = 0;
  double got_real = 0;
  KI_ouintp(&parameter, &got, &got_real, &ifail);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(got_real, 0.5);
  parameter = 21;
  KI_seintp(&parameter, &value, &real, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);

  int type = QW_CLASS_int_list, list = 0;
  crlist(&type, &list, &ifail);
  ASSERT_EQ(ifail, 0);
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(list, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_int_list);
  int one = 1, zero = 0, two = 2, three = 3, values[3] = {10, 20, 30}, out[3] = {0, 0, 0};
  // Reading from a list with no items has its own code, different from reading past the end of a
  // filled one.
  KI_gtinli(&list, &one, &one, out, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_empty_list);
  // Positions count from 1, and position 0 means append. The list grows from 10 20 to 10 20 30,
  // then its second item is overwritten with values[0], which gives 10 10 30.
  KI_ptinli(&list, &zero, &two, values, &ifail);      // append 10 20
  KI_ptinli(&list, &zero, &one, values + 2, &ifail);  // append 30
  KI_ptinli(&list, &two, &one, values, &ifail);       // position 2 becomes 10
  ASSERT_EQ(ifail, 0);
  int n = 0;
  colist(&list, &n, &ifail);
  EXPECT_EQ(n, 3);
  gtinli(&list, &one, &three, out, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[1], 10);
  EXPECT_EQ(out[2], 30);
  // Two items from position 3 would need a fourth item in a list of three, so the read is refused.
  KI_gtinli(&list, &three, &two, out, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_index);
  double reals[1] = {1.0};
  // Reals are not converted to fit: writing them to an integer list fails on the list's class.
  KI_ptrlli(&list, &zero, &one, reals, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  type = QW_CLASS_real_list;
  int real_list = 0;
  KI_crlist(&type, &real_list, &ifail);
  KI_ptrlli(&real_list, &zero, &one, reals, &ifail);
  double back = 0;
  KI_gtrlli(&real_list, &one, &one, &back, &ifail);
  EXPECT_EQ(back, 1.0);
  delent(&list, &ifail);
  EXPECT_EQ(ifail, 0);
  KI_colist(&list, &n, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_not_an_entity);
}

TEST_F(KernelTest, FacetKernelChecksTheKernelsVersion) {
  // The defaults carry no registration function. The facet kernel needs one to learn the kernel's
  // interface version, so the first start is refused.
  QP_SESSION_start_o_s options;
  EXPECT_EQ(QP_SESSION_start(&options), QW_ERROR_bad_option) << "no registration function";
  options.register_fn = QW_SESSION_register;
  ASSERT_EQ(QP_SESSION_start(&options), 0);
  EXPECT_EQ(QP_SESSION_start(&options), QW_ERROR_already_started);
  QP_FRU_table_s table;
  FACET_set_nonpersistent_qp_frustrum_table(&table);
  EXPECT_NE(table.fmallo, nullptr);
  ASSERT_EQ(QP_SESSION_register_frustrum("Kora/QV_NP", &table), 0);
  QW_LOGICAL_t registered = 0;
  ASSERT_EQ(QP_SESSION_ask_frustrum("Kora/QV_NP", &registered), 0);
  EXPECT_TRUE(registered);
  QP_SESSION_stop_o_s stop;
  ASSERT_EQ(QP_SESSION_stop(&stop), 0);
  EXPECT_EQ(QP_SESSION_stop(&stop), QW_ERROR_not_started);

  // Plays a kernel whose interface is one version newer. The function itself reports success, so
  // the facet kernel has to compare the versions to refuse it.
  options.register_fn = [](int, int* kernel_version) -> QW_ERROR_code_t {
    *kernel_version = QW_SESSION_interface_version + 1;
    return 0;
  };
  EXPECT_EQ(QP_SESSION_start(&options), QW_ERROR_version_mismatch);
  // Here the function itself fails and leaves the version unset, and its code becomes the answer
  // of the start.
  options.register_fn = [](int, int*) -> QW_ERROR_code_t { return QW_ERROR_version_mismatch; };
  EXPECT_EQ(QP_SESSION_start(&options), QW_ERROR_version_mismatch);

  ASSERT_EQ(QW_SESSION_stop(), 0);
  // The real registration function is back, so the refusal now comes from the kernel session that
  // was stopped just above.
  options.register_fn = QW_SESSION_register;
  EXPECT_EQ(QP_SESSION_start(&options), QW_ERROR_not_started);
  // The reset is counted although neither the kernel nor the facet kernel is running. Only the
  // difference is checked, since the counter may have moved before.
  int resets = FACET_ask_topol_cache_resets();
  FACET_reset_topol_cache();
  EXPECT_EQ(FACET_ask_topol_cache_resets(), resets + 1);
}

}  // namespace
