#pragma once

namespace SignIn {

// Opens DBConnection on the configured database. When it cannot, shows the
// engine's failure ("错误信息：…") and then "数据库连接失败!", or the refusal
// when the settings cannot be read or name no database, and returns false.
bool ConnectDB();

} // namespace SignIn
